/*
 * Works as a small state machine over the messages of a key. KeyDown remembers an ordinary key
 * without a stroke, Character marks it as typed and gives the character's stroke, and KeyUp
 * strikes the key itself if no character came between. The calls must therefore arrive in the
 * order down, character, up. Ctrl and Alt give strokes of their own as they change, while Shift is
 * just remembered for the strike in KeyUp.
 */
#include "desktop/KeyTranslator.h"

namespace desktop {

namespace {

constexpr uint8_t kShift = 0x10;
constexpr uint8_t kControl = 0x11;
constexpr uint8_t kAlt = 0x12;
constexpr uint8_t kCapsLock = 0x14;

} // namespace

// For example U+00E9 stays 0xE9, while U+221A becomes 0x0100221A.
uint32_t CharacterSymbol(char32_t character) {
    if ((character >= 0x20 && character <= 0x7E) || (character >= 0xA0 && character <= 0xFF)) {
        return character;
    }
    return 0x01000000 | static_cast<uint32_t>(character);
}

uint32_t VirtualKeySymbol(uint8_t virtualKey) {
    switch (virtualKey) {
    case 0x08:
        return keysym::BackSpace;
    case 0x09:
        return keysym::Tab;
    case 0x0D:
        return keysym::Return;
    case 0x1B:
        return keysym::Escape;
    case 0x20:
        return 0x20;
    case 0x21:
        return 0xFF55; // Page Up
    case 0x22:
        return 0xFF56; // Page Down
    case 0x23:
        return 0xFF57; // End
    case 0x24:
        return 0xFF50; // Home
    case 0x25:
        return 0xFF51; // Left
    case 0x26:
        return 0xFF52; // Up
    case 0x27:
        return 0xFF53; // Right
    case 0x28:
        return 0xFF54; // Down
    case 0x2D:
        return 0xFF63; // Insert
    case 0x2E:
        return keysym::Delete;
    case kShift:
        return keysym::ShiftLeft;
    case kControl:
        return keysym::ControlLeft;
    case kAlt:
        return keysym::AltLeft;
    default:
        break;
    }
    if (virtualKey >= '0' && virtualKey <= '9') {
        return virtualKey;
    }
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        // Letters use the lower-case symbol, so 0x41 gives 0x61; Shift travels separately in the
        // stroke.
        return virtualKey - 'A' + 'a';
    }
    if (virtualKey >= 0x70 && virtualKey <= 0x7B) {
        // For example 0x74 is four past F1 and gives 0xFFC2, F5.
        return 0xFFBE + (virtualKey - 0x70); // F1 to F12
    }
    return 0;
}

std::vector<KeyStroke> KeyTranslator::KeyDown(uint8_t virtualKey) {
    using Kind = KeyStroke::Kind;
    switch (virtualKey) {
    case kShift:
        shift_ = true;
        return {};
    case kControl:
        // A repeated key-down adds no second Hold, so that a single Release balances it.
        if (control_) {
            return {};
        }
        control_ = true;
        return {{Kind::Hold, keysym::ControlLeft}};
    case kAlt:
        if (alt_) {
            return {};
        }
        alt_ = true;
        return {{Kind::Hold, keysym::AltLeft}};
    case kCapsLock:
        // The input method applies Caps Lock to its characters itself.
        return {};
    default:
        // One key is pending at a time; a further key-down takes the place of the last.
        pendingKey_ = virtualKey;
        pendingTyped_ = false;
        return {};
    }
}

std::vector<KeyStroke> KeyTranslator::KeyUp(uint8_t virtualKey) {
    using Kind = KeyStroke::Kind;
    switch (virtualKey) {
    case kShift:
        shift_ = false;
        return {};
    case kControl:
        if (!control_) {
            return {};
        }
        control_ = false;
        return {{Kind::Release, keysym::ControlLeft}};
    case kAlt:
        if (!alt_) {
            return {};
        }
        alt_ = false;
        return {{Kind::Release, keysym::AltLeft}};
    case kCapsLock:
        return {};
    default:
        break;
    }
    // Worked out before the pending key is cleared below. Left (0x25) pressed and released with no
    // character between gives a strike of 0xFF51.
    const bool untyped = pendingKey_ == virtualKey && !pendingTyped_;
    if (pendingKey_ == virtualKey) {
        pendingKey_ = 0;
    }
    if (!untyped) {
        return {};
    }
    const uint32_t symbol = VirtualKeySymbol(virtualKey);
    if (symbol == 0) {
        return {};
    }
    return {{Kind::Strike, symbol, shift_}};
}

std::vector<KeyStroke> KeyTranslator::TypeText(std::u16string_view text) {
    std::vector<KeyStroke> strokes;
    for (size_t i = 0; i < text.size(); ++i) {
        // The line feed is skipped just after a carriage return; one standing alone still gives a
        // Return.
        if (text[i] == u'\n' && i > 0 && text[i - 1] == u'\r') {
            continue;
        }
        for (const KeyStroke& stroke : Character(text[i])) {
            strokes.push_back(stroke);
        }
    }
    return strokes;
}

std::vector<KeyStroke> KeyTranslator::Character(char16_t unit) {
    using Kind = KeyStroke::Kind;
    // Set even when the unit gives no stroke, such as the first half of a surrogate pair, so that
    // KeyUp does not strike the key as well.
    pendingTyped_ = true;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        highSurrogate_ = unit;
        return {};
    }
    char32_t character = unit;
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        // A low surrogate without its high half names no character and is dropped.
        if (highSurrogate_ == 0) {
            return {};
        }
        // For example 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200, which is U+1F600.
        character = 0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xD800) << 10) + (unit - 0xDC00);
    }
    highSurrogate_ = 0;
    switch (character) {
    case 0x08:
        return {{Kind::Strike, keysym::BackSpace}};
    case 0x09:
        return {{Kind::Strike, keysym::Tab}};
    case 0x0A:
    case 0x0D:
        return {{Kind::Strike, keysym::Return}};
    case 0x1B:
        return {{Kind::Strike, keysym::Escape}};
    case 0x7F:
        return {{Kind::Strike, keysym::Delete}};
    default:
        break;
    }
    if (character < 0x20) {
        // Ctrl with a letter arrives as its control code; Ctrl is already
        // held on the desktop, so the letter's key completes the shortcut.
        if (control_ && character >= 1 && character <= 26) {
            // Code 3 gives 'a' + 3 - 1, which is 'c'.
            return {{Kind::Strike, static_cast<uint32_t>('a' + character - 1)}};
        }
        return {};
    }
    return {{Kind::Type, CharacterSymbol(character)}};
}

// Shift needs no stroke here because it is not held on the desktop between strokes. The flags are
// cleared, so a second call returns nothing.
std::vector<KeyStroke> KeyTranslator::ReleaseAll() {
    std::vector<KeyStroke> strokes;
    if (control_) {
        strokes.push_back({KeyStroke::Kind::Release, keysym::ControlLeft});
    }
    if (alt_) {
        strokes.push_back({KeyStroke::Kind::Release, keysym::AltLeft});
    }
    control_ = alt_ = shift_ = false;
    pendingKey_ = 0;
    return strokes;
}

} // namespace desktop
