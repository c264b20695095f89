#include "quillet/keyboard/KeySender.h"

#include "platform/Messages.h"
#include "quillet/keyboard/Autotext.h"

#include <algorithm>

namespace quillet {

using platform::TextView;
namespace key_state = platform::key_state;

namespace {

// Typing one of these triggers autotext expansion. The set differs from the word breaks: an
// underscore is only a separator, a tab only a break.
constexpr char16_t kSeparators[] = u"~!@#$%&*()-_=+\\|[{]};:\"/?.>,< ";
constexpr char16_t kWordBreaks[] = u" ,\t\r\n\\.!@#$%^&*()-+=|`~<>?/:;`";

constexpr uint32_t kPressFlags = platform::virtual_key_flag::NoClick;
constexpr uint32_t kReleaseFlags = platform::virtual_key_flag::NoClick | platform::virtual_key_flag::Release;

bool Contains(const char16_t* set, char16_t c) {
    for (const char16_t* p = set; *p != 0; ++p) {
        if (*p == c) {
            return true;
        }
    }
    return false;
}

} // namespace

bool KeySender::IsSeparator(char16_t c) {
    return c != 0 && Contains(kSeparators, c);
}

bool KeySender::IsWordBreak(char16_t c) {
    return c != 0 && Contains(kWordBreaks, c);
}

void KeySender::AttachCallback(platform::IIMCallback* callback) {
    // Assigned before the modifiers are let go, so their releases go to the new callback.
    callback_ = callback;
    // A panel made again keeps its sender: a Shift or Ctrl still locked is
    // let go first, so that the program in front does not keep it down.
    ReleaseModifiers();
    shift_ = 0;
    control_ = 0;
    recentText_.clear();
}

void KeySender::SetControlCodes(const int32_t* codes, int32_t count) {
    // The table is not copied, so it must outlive its use here. A null table or negative count
    // leaves no valid index.
    controlCodes_ = codes;
    controlCodeCount_ = codes == nullptr ? 0 : std::max(count, 0);
}

int32_t KeySender::ControlCode(int32_t index) const {
    if (controlCodes_ == nullptr || index < 0 || index >= controlCodeCount_) {
        return kNoControlCode;
    }
    return controlCodes_[index];
}

void KeySender::CharEvent(uint32_t virtualKey, uint32_t flags, uint32_t shiftWord, char16_t c) {
    if (callback_ != nullptr) {
        callback_->SendCharEvents(virtualKey, flags, 1, &shiftWord, &c);
    }
}

void KeySender::SendVirtualKey(uint32_t virtualKey) {
    if (callback_ != nullptr) {
        callback_->SendVirtualKey(static_cast<uint8_t>(virtualKey), kPressFlags);
        callback_->SendVirtualKey(static_cast<uint8_t>(virtualKey), kReleaseFlags);
    }
}

void KeySender::AppendRecent(TextView text) {
    recentText_.append(text);
    if (recentText_.size() <= kMaxRecentText) {
        return;
    }
    // Keep what follows the last word break, or failing that the tail.
    const size_t lastBreak = recentText_.find_last_of(kWordBreaks);
    if (lastBreak != platform::Text::npos) {
        // A text that ends in a break is erased whole: in "ab cd," the last break is at index 5,
        // so all six characters go.
        recentText_.erase(0, lastBreak + 1);
    }
    // Reached when a single unbroken word is over the limit; its tail of kShortenedRecentText
    // characters is kept.
    if (recentText_.size() > kMaxRecentText) {
        recentText_.erase(0, recentText_.size() - kShortenedRecentText);
    }
}

void KeySender::SendPair(char16_t code) {
    if (callback_ != nullptr) {
        SendKeyPair(*callback_, code);
    }
    switch (code) {
    case 0x08:
        if (!recentText_.empty()) {
            recentText_.pop_back();
        }
        break;
    case 0x0D:
        AppendRecent(u"\r");
        break;
    case 0x20:
        AppendRecent(u" ");
        break;
    case 0x09:
        AppendRecent(u"\t");
        break;
    default:
        break;
    }
}

void KeySender::SendText(TextView text, size_t count) {
    // Zero means the whole text, as does a count past its end: for "hello", 2 sends "he" while 0
    // and 9 send it all.
    if (count != 0 && count < text.size()) {
        text = text.substr(0, count);
    }
    if (text.empty()) {
        return;
    }
    if (callback_ != nullptr) {
        callback_->SendString(text.data(), static_cast<uint32_t>(text.size()));
    }
    AppendRecent(text);
}

void KeySender::ToggleModifier(uint32_t modifier) {
    if (modifier == platform::vk::Shift) {
        // Chosen from the state before the flip: the first call presses, the second releases.
        const uint32_t flags = shift_ == 0 ? kPressFlags : kReleaseFlags;
        shift_ = shift_ == 0 ? 1 : 0;
        if (callback_ != nullptr) {
            callback_->SendVirtualKey(static_cast<uint8_t>(modifier), flags);
        }
    } else if (modifier == platform::vk::Control) {
        const uint32_t flags = control_ == 0 ? kPressFlags : kReleaseFlags;
        control_ = control_ == 0 ? 1 : 0;
        // Ctrl breaks off the recorded word both when pressed and when released; Shift leaves it,
        // being part of ordinary typing.
        recentText_.clear();
        if (callback_ != nullptr) {
            callback_->SendVirtualKey(static_cast<uint8_t>(modifier), flags);
        }
    }
}

// Toggles only what is held, so a repeated call sends nothing.
void KeySender::ReleaseModifiers() {
    if (control_ == 1) {
        ToggleModifier(platform::vk::Control);
    }
    if (shift_ == 1) {
        ToggleModifier(platform::vk::Shift);
    }
}

void KeySender::SendKey(int32_t index, TextView label, uint32_t flags) {
    if (label.empty()) {
        // A key without a label sends nothing but still ends a one-key
        // Shift or Ctrl, as the panel shows it ended.
        ReleaseModifiers();
        return;
    }
    // With the VirtualKey flag the label's first character holds a key code, otherwise the
    // character to type.
    const char16_t c = label.front();
    if ((flags & sender_flag::VirtualKey) != 0) {
        switch (c) {
        case platform::vk::Shift:
        case platform::vk::Control:
            ToggleModifier(c);
            // Returns past the ReleaseModifiers call below, which would undo the press at once.
            return;
        case platform::vk::Capital:
            return;
        case platform::vk::Up:
        case platform::vk::Down: {
            uint32_t held = 0;
            if (control_ == 1) {
                held |= platform::key_state::Control;
            }
            if (shift_ == 1) {
                held |= platform::key_state::Shift;
            }
            // The held modifiers go into both words, so they are gathered before being released
            // below.
            const uint32_t down = 0x10080 | held;
            const uint32_t up = 0x10040 | held;
            CharEvent(c, down, down, c);
            CharEvent(c, up, up, c);
            recentText_.clear();
            break;
        }
        case platform::vk::Tab:
            SendTab();
            break;
        case platform::vk::Back:
            SendBackspace();
            break;
        case platform::vk::Return:
            // Expansion comes before the key itself, as it does for separators in SendCharacter.
            ExpandAutotext(*this);
            SendReturn();
            break;
        case platform::vk::Space:
            ExpandAutotext(*this);
            SendSpace();
            break;
        default: {
            const uint32_t virtualKey = c & 0xFF;
            // Shift with Delete means cut in Windows edit fields, so Shift is let go first.
            if (virtualKey == platform::vk::Delete && shift_ == 1) {
                ToggleModifier(platform::vk::Shift);
            }
            SendVirtualKey(virtualKey);
            // Delete removes what follows the caret, so the text recorded before it still stands.
            if (virtualKey != platform::vk::Delete) {
                recentText_.clear();
            }
            break;
        }
        }
        ReleaseModifiers();
        return;
    }
    if ((flags & (sender_flag::Language | sender_flag::AlternateSet | sender_flag::Switch)) != 0) {
        ReleaseModifiers();
        // Changing to the alternate set keeps the recorded text, so a word can span both sets.
        if ((flags & sender_flag::AlternateSet) == 0) {
            recentText_.clear();
        }
        return;
    }
    SendCharacter(index, c);
}

void KeySender::SendCharacter(int32_t index, char16_t c) {
    // Expansion runs before the separator is appended, while recentText_ still ends with the
    // finished word.
    if (IsSeparator(c)) {
        ExpandAutotext(*this);
    }
    AppendRecent(TextView(&c, 1));

    uint32_t virtualKey = 0xE7;
    if (c < 0x80 && ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) {
        // Virtual key codes for letters are the capitals, so "b" goes out under the code of "B"
        // while the character sent stays small.
        virtualKey = (c >= u'a' && c <= u'z') ? c - u'a' + u'A' : c;
    }
    uint32_t down = platform::key_state::Down;
    char16_t sent = c;
    if (control_ == 1) {
        down |= platform::key_state::Control;
        // With Ctrl held, the key's table entry replaces the character; a key without one is
        // marked as producing none.
        const int32_t code = ControlCode(index);
        if (code != kNoControlCode) {
            sent = static_cast<char16_t>(code);
        } else {
            down |= platform::key_state::NoCharacter;
        }
    }
    CharEvent(virtualKey, down, down, sent);
    const uint32_t up = control_ == 1 ? 0x40010040u : 0x10040u;
    CharEvent(virtualKey, up, up, sent);

    // Released after both events, so the character is sent while the modifiers are still down.
    if (shift_ == 1) {
        ToggleModifier(platform::vk::Shift);
    }
    if (control_ == 1) {
        ToggleModifier(platform::vk::Control);
        recentText_.clear();
    }
}

} // namespace quillet
