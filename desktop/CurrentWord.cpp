#include "desktop/CurrentWord.h"

#include "platform/Messages.h"

namespace desktop {

namespace {

constexpr uint32_t kAlt = 0x12; // the virtual key of Alt
constexpr uint32_t kPageUp = 0x21;
constexpr uint32_t kPageDown = 0x22;
constexpr char16_t kBackspace = 0x08;

// Keys that move the caret or take text away from it elsewhere than at
// the word's end.
bool MovesCaret(uintptr_t key) {
    namespace vk = platform::vk;
    return key == vk::Left || key == vk::Right || key == vk::Up || key == vk::Down || key == vk::Home ||
           key == vk::End || key == kPageUp || key == kPageDown || key == vk::Delete;
}

} // namespace

bool CurrentWord::IsWordCharacter(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'\'' ||
        c == u'\u2019') {
        return true;
    }
    if (c < 0xC0 || c == u'\u00D7' || c == u'\u00F7') {
        return false; // the rest of ASCII and Latin-1's signs
    }
    // General punctuation, signs, arrows and the like; CJK punctuation.
    if ((c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) || c == 0xFEFF) {
        return false;
    }
    return true;
}

void CurrentWord::Add(char16_t c) {
    // A shortcut, or a Backspace into text the keyboard never saw.
    if (control_ || alt_ || (c == kBackspace && word_.empty())) {
        known_ = false;
    }
    if (!known_) {
        word_.clear();
    } else if (c == kBackspace) {
        word_.pop_back();
    } else {
        word_.push_back(c);
    }
}

std::optional<platform::Text> CurrentWord::Follow(uint32_t message, uintptr_t wParam) {
    namespace msg = platform::msg;
    const bool backspaceDown = backspaceDown_;
    backspaceDown_ = false;
    if (message == msg::KeyDown || message == msg::KeyUp) {
        const bool down = message == msg::KeyDown;
        if (wParam == platform::vk::Control) {
            control_ = down;
        } else if (wParam == kAlt) {
            alt_ = down;
        } else if (down && MovesCaret(wParam)) {
            Forget();
        } else if (down && wParam == platform::vk::Back) {
            Add(kBackspace);
            backspaceDown_ = true;
        } else if (down && (wParam == platform::vk::Return || wParam == platform::vk::Tab)) {
            return Follow(msg::Char, wParam);
        }
        return std::nullopt;
    }
    if (message != msg::Char) {
        return std::nullopt;
    }
    const auto c = static_cast<char16_t>(wParam);
    if (c == kBackspace) {
        if (!backspaceDown) {
            Add(kBackspace);
        }
        return std::nullopt;
    }
    if (IsWordCharacter(c)) {
        Add(c);
        return std::nullopt;
    }
    // A separator finishes the word; Return or Tab, sent as a key and then
    // as a character too, finish it once.
    std::optional<platform::Text> finished;
    if (!word_.empty() && known_ && !control_ && !alt_) {
        finished = word_;
    }
    word_.clear();
    known_ = !control_ && !alt_;
    return finished;
}

void CurrentWord::Forget() {
    word_.clear();
    // Typing goes on from wherever the caret now is: the next word starts
    // there, as far as the keyboard can tell.
    known_ = true;
}

void CurrentWord::SetTextBefore(platform::TextView before) {
    size_t start = before.size();
    while (start > 0 && IsWordCharacter(before[start - 1])) {
        --start;
    }
    word_ = platform::Text(before.substr(start));
    known_ = true;
}

} // namespace desktop
