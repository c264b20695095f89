/*
 * Keeps one optional text behind an open flag that works as a non-nesting lock: a second Open
 * fails even for the current holder. SetText and GetText take and release that lock themselves, so
 * they fail between a caller's own Open and Close.
 */
#include "platform/Clipboard.h"

namespace platform {

Clipboard::Clipboard(Device& device) : device_(device) {}

bool Clipboard::Open() {
    if (open_ || busy_) {
        return false;
    }
    open_ = true;
    return true;
}

bool Clipboard::Close() {
    if (!open_) {
        return false;
    }
    open_ = false;
    return true;
}

bool Clipboard::Empty() {
    if (!open_) {
        return false;
    }
    text_.reset();
    return true;
}

bool Clipboard::SetData(uint32_t format, TextView text) {
    if (!open_ || format != clipboard_format::UnicodeText) {
        return false;
    }
    // Without a zero character find gives npos, and substr keeps the whole text.
    text = text.substr(0, text.find(u'\0'));
    if (text.size() > kMaxTextLength) {
        return false;
    }
    text_ = Text(text);
    return true;
}

std::optional<Text> Clipboard::GetData(uint32_t format) const {
    if (!open_ || format != clipboard_format::UnicodeText) {
        return std::nullopt;
    }
    return text_;
}

bool Clipboard::IsFormatAvailable(uint32_t format) const {
    return format == clipboard_format::UnicodeText && text_.has_value();
}

bool Clipboard::SetText(TextView text) {
    // The length is checked before Empty runs; otherwise a refused text would already have cost
    // the old contents.
    if (text.substr(0, text.find(u'\0')).size() > kMaxTextLength || !Open()) {
        return false;
    }
    bool set = Empty() && SetData(clipboard_format::UnicodeText, text);
    Close();
    return set;
}

std::optional<Text> Clipboard::GetText() {
    if (!Open()) {
        return std::nullopt;
    }
    auto text = GetData(clipboard_format::UnicodeText);
    Close();
    return text;
}

} // namespace platform
