// Turns what the soft input panel hands to the focused window (key-down,
// character and key-up messages, in the order the input method sends them)
// into key strokes for a desktop that types by key symbols.
//
// Characters are typed as themselves, whatever virtual key came with them:
// the input method has already applied Shift and Caps Lock, so Shift is
// never held on the desktop for a character. Ctrl and Alt are held there
// for as long as the input method holds them, so Ctrl with a control code
// becomes Ctrl plus its letter. A virtual key that brings no character
// (an arrow, Delete, Home) is struck when it is released, with Shift held
// when the input method holds Shift.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace desktop {

// X11 key symbols the translator names.
namespace keysym {
constexpr uint32_t BackSpace = 0xFF08;
constexpr uint32_t Tab = 0xFF09;
constexpr uint32_t Return = 0xFF0D;
constexpr uint32_t Escape = 0xFF1B;
constexpr uint32_t Delete = 0xFFFF;
constexpr uint32_t ShiftLeft = 0xFFE1;
constexpr uint32_t ControlLeft = 0xFFE3;
constexpr uint32_t AltLeft = 0xFFE9;
} // namespace keysym

struct KeyStroke {
    enum class Kind {
        Hold,    // press and keep `symbol` down (a modifier)
        Release, // let `symbol` go
        Strike,  // press and release `symbol`, with Shift when `shift`
        Type,    // type the character `symbol` names, with whatever level it needs
    };
    Kind kind{};
    uint32_t symbol{};
    bool shift = false;

    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// The key symbol of a Unicode character (Latin-1 as itself, the rest in the
// Unicode range of key symbols).
uint32_t CharacterSymbol(char32_t character);
// The key symbol of a virtual key code; 0 for codes with none.
uint32_t VirtualKeySymbol(uint8_t virtualKey);

class KeyTranslator {
  public:
    std::vector<KeyStroke> KeyDown(uint8_t virtualKey);
    std::vector<KeyStroke> KeyUp(uint8_t virtualKey);
    std::vector<KeyStroke> Character(char16_t unit);
    // A whole text as typed characters; a line break of the device (a
    // carriage return and line feed) is one Return.
    std::vector<KeyStroke> TypeText(std::u16string_view text);
    // Lets go of every modifier held on the desktop (at exit).
    std::vector<KeyStroke> ReleaseAll();

  private:
    bool shift_ = false;
    bool control_ = false;
    bool alt_ = false;
    uint8_t pendingKey_ = 0;
    bool pendingTyped_ = false;
    char16_t highSurrogate_ = 0;
};

} // namespace desktop
