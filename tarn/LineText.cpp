#include "tarn/LineText.h"

#include "tarn/Capitals.h"
#include "tarn/TarnAutotext.h"

#include <algorithm>

namespace tarn {

using platform::Text;
using platform::TextView;

namespace {

int32_t SizeOf(const Text& text) {
    return static_cast<int32_t>(text.size());
}

} // namespace

bool IsCompletionSeparator(char16_t c) {
    static constexpr TextView kSeparators = u" \x00B6\x00AC\"!@#$%&*()-_=+\\|[{]};:/?.>,<";
    return kSeparators.find(c) != TextView::npos;
}

bool IsAutotextSeparator(char16_t c) {
    return c == u'~' || IsCompletionSeparator(c);
}

bool IsWordSelectionSeparator(char16_t c) {
    static constexpr TextView kSeparators = u" ,\t\n\x00B6\x00AC.<>/?:;\"[{]}=+-_)(~!#@%^&*\\";
    return kSeparators.find(c) != TextView::npos;
}

void LineText::Insert(int32_t at, TextView text) {
    at = std::clamp(at, 0, SizeOf(text_));
    text_.insert(static_cast<size_t>(at), text);
}

void LineText::Erase(int32_t from, int32_t count) {
    from = std::clamp(from, 0, SizeOf(text_));
    count = std::clamp(count, 0, SizeOf(text_) - from);
    text_.erase(static_cast<size_t>(from), static_cast<size_t>(count));
}

void LineText::ClearSelectionToCaret() {
    selectionStart_ = caret_;
    selectionEnd_ = caret_;
}

void LineText::DeleteSelection() {
    const int32_t start = std::min(selectionStart_, selectionEnd_);
    const int32_t end = std::max(selectionStart_, selectionEnd_);
    Erase(start, end - start);
    caret_ = start;
    selectionStart_ = start;
    selectionEnd_ = start;
}

char16_t LineText::ApplyCapitalRule(char16_t character, int32_t position) const {
    if (position <= 0) {
        return character;
    }
    const auto before = [this](int32_t i) { return text_[static_cast<size_t>(i)]; };
    if (before(position - 1) == kLineBreakMark) {
        return ToCapital(character);
    }
    int32_t i = position - 1;
    if (before(i) != u' ' && before(i) != kTabMark) {
        return character;
    }
    while (i >= 0 && (before(i) == u' ' || before(i) == kTabMark)) {
        --i;
    }
    if (i < 0) {
        return character;
    }
    const char16_t found = before(i);
    return found == u'.' || found == u'?' || found == u'!' ? ToCapital(character) : character;
}

bool LineText::CompletionStep() {
    if (options_.CompletionOn == 0) {
        return false;
    }
    const int32_t length = SizeOf(text_);
    if (caret_ < length && !IsCompletionSeparator(text_[static_cast<size_t>(caret_)])) {
        return false;
    }
    // No stored word is longer than the store's limit, so a longer typed
    // word never completes: the scan back stops one character past it.
    const int32_t earliest = std::max(0, caret_ - WordStore::kMaxWordLength - 1);
    int32_t start = caret_;
    while (start > earliest && !IsCompletionSeparator(text_[static_cast<size_t>(start - 1)])) {
        --start;
    }
    if (caret_ - start > WordStore::kMaxWordLength) {
        return false;
    }
    const TextView typed =
        TextView(text_).substr(static_cast<size_t>(start), static_cast<size_t>(caret_ - start));
    if (static_cast<int32_t>(typed.size()) < options_.CompletionMinLength) {
        return false;
    }
    Text completion = words_.Complete(typed);
    if (completion.empty()) {
        return false;
    }
    if (options_.CompletionSpace != 0) {
        completion.push_back(u' ');
    }
    const Text rest = completion.substr(std::min(typed.size(), completion.size()));
    if (rest.empty()) {
        return false;
    }
    Insert(caret_, rest);
    selectionStart_ = caret_;
    caret_ += SizeOf(rest);
    selectionEnd_ = caret_;
    return true;
}

void LineText::AutotextStep() {
    if (options_.AutotextOn == 0 || caret_ <= 1) {
        return;
    }
    const int32_t separatorAt = caret_ - 1;
    if (!IsAutotextSeparator(text_[static_cast<size_t>(separatorAt)])) {
        return;
    }
    // An abbreviation fits one line of the autotext file: the scan back
    // stops one character past the longest.
    const auto longest = static_cast<int32_t>(kMaxAutotextLine);
    const int32_t earliest = std::max(0, separatorAt - longest - 1);
    int32_t start = separatorAt;
    while (start > earliest && !IsAutotextSeparator(text_[static_cast<size_t>(start - 1)])) {
        --start;
    }
    if (start == separatorAt || separatorAt - start > longest) {
        return;
    }
    const Text abbreviation =
        text_.substr(static_cast<size_t>(start), static_cast<size_t>(separatorAt - start));
    std::optional<Text> expansion = LookUpTarnAutotext(abbreviation);
    if (!expansion || expansion->empty()) {
        return;
    }
    Erase(start, separatorAt - start);
    Insert(start, *expansion);
    caret_ = start + SizeOf(*expansion) + 1;
    ClearSelectionToCaret();
}

void LineText::Copy() {
    if (HasSelection()) {
        const int32_t start = std::min(selectionStart_, selectionEnd_);
        const int32_t end = std::max(selectionStart_, selectionEnd_);
        clipText_ = text_.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    }
}

std::optional<int32_t> LineText::Type(char16_t character) {
    // A zero would end the text early wherever it is handed on.
    if (character == u'\0') {
        return std::nullopt;
    }
    const bool hadSelection = HasSelection();
    if (hadSelection) {
        DeleteSelection();
    }
    caret_ = std::clamp(caret_, 0, SizeOf(text_));
    switch (character) {
    case u'\r':
        Insert(caret_++, TextView(&kLineBreakMark, 1));
        break;
    case u'\t':
        Insert(caret_++, TextView(&kTabMark, 1));
        break;
    case u'\b':
        if (!hadSelection && caret_ > 0) {
            Erase(--caret_, 1);
        }
        break;
    default: {
        const char16_t typed = ApplyCapitalRule(character, caret_);
        Insert(caret_++, TextView(&typed, 1));
        break;
    }
    }
    const int32_t editStart = selectionStart_;
    ClearSelectionToCaret();
    // Autotext expands what the user typed before a separator the user
    // typed, never a word that the completion step has just offered.
    if (character != u'\b' && !CompletionStep()) {
        AutotextStep();
    }
    return editStart;
}

std::optional<int32_t> LineText::DeleteForward() {
    if (HasSelection()) {
        const int32_t start = std::min(selectionStart_, selectionEnd_);
        DeleteSelection();
        return start;
    }
    if (caret_ < SizeOf(text_)) {
        Erase(caret_, 1);
    }
    return std::nullopt;
}

std::optional<int32_t> LineText::Paste() {
    if (clipText_.empty()) {
        return std::nullopt;
    }
    if (HasSelection()) {
        DeleteSelection();
    }
    const int32_t start = std::clamp(caret_, 0, SizeOf(text_));
    Insert(start, clipText_);
    caret_ = start + SizeOf(clipText_);
    ClearSelectionToCaret();
    return start;
}

void LineText::Append(TextView text) {
    text_.append(text.substr(0, text.find(u'\0')));
}

void LineText::SetSelection(int32_t start, int32_t end, bool caretAtStart) {
    const int32_t length = SizeOf(text_);
    selectionStart_ = std::clamp(start, 0, length);
    selectionEnd_ = std::clamp(end, 0, length);
    caret_ = caretAtStart ? selectionStart_ : selectionEnd_;
}

void LineText::MoveCaretTo(int32_t position) {
    caret_ = std::clamp(position, 0, SizeOf(text_));
    ClearSelectionToCaret();
}

bool LineText::SelectWordAroundCaret() {
    const int32_t length = SizeOf(text_);
    int32_t start = std::clamp(caret_, 0, length);
    while (start > 0 && !IsWordSelectionSeparator(text_[static_cast<size_t>(start - 1)])) {
        --start;
    }
    int32_t end = std::clamp(caret_, 0, length);
    while (end < length && !IsWordSelectionSeparator(text_[static_cast<size_t>(end)])) {
        ++end;
    }
    if (end < length) {
        ++end;
    }
    if (end <= start) {
        return false;
    }
    selectionStart_ = start;
    selectionEnd_ = end;
    caret_ = end;
    return true;
}

} // namespace tarn
