/*
 * Decides for each key stroke whether it becomes committed text or a virtual key press. Play keeps
 * no state of its own: it asks the keyboard which modifiers are held and the input method whether
 * a field is active.
 */
#include "desktop/wayland/WaylandKeyOutput.h"

#include "desktop/wayland/InputMethod.h"
#include "desktop/wayland/VirtualKeyboard.h"

#include <xkbcommon/xkbcommon.h>

namespace desktop {

namespace {

// Unicode key symbols are the character plus this.
constexpr uint32_t kUnicodeSymbols = 0x01000000;

// The returned length counts the closing zero, so 1 or less means no text: é (0xE9) gives 3, hence
// two bytes.
std::string Utf8Of(uint32_t symbol) {
    char text[8] = {};
    const int length = xkb_keysym_to_utf8(symbol, text, sizeof text);
    return length > 1 ? std::string(text, static_cast<size_t>(length - 1)) : std::string();
}

} // namespace

// The gaps leave out control codes; the euro sign, U+20AC, arrives as 0x010020AC.
bool IsCharacterSymbol(uint32_t symbol) {
    return (symbol >= 0x20 && symbol <= 0x7E) || (symbol >= 0xA0 && symbol <= 0xFF) ||
           (symbol >= kUnicodeSymbols + 0xA0 && symbol <= kUnicodeSymbols + 0x10FFFF);
}

void WaylandKeyOutput::Play(const KeyStroke& stroke) {
    using Kind = KeyStroke::Kind;
    switch (stroke.kind) {
    case Kind::Hold:
        keyboard_.Press(stroke.symbol, true);
        break;
    case Kind::Release:
        keyboard_.Press(stroke.symbol, false);
        break;
    case Kind::Strike: {
        // Shift is added only if not already held; otherwise the release below would end the
        // user's own hold.
        const bool addShift = stroke.shift && !keyboard_.Holds(keysym::ShiftLeft);
        if (addShift) {
            keyboard_.Press(keysym::ShiftLeft, true);
        }
        keyboard_.Strike(stroke.symbol);
        if (addShift) {
            keyboard_.Press(keysym::ShiftLeft, false);
        }
        break;
    }
    case Kind::Type: {
        // With Ctrl or Alt held the character is a combination for the
        // program, not text.
        const bool combination = keyboard_.Holds(keysym::ControlLeft) || keyboard_.Holds(keysym::AltLeft);
        if (method_.Active() && !combination && IsCharacterSymbol(stroke.symbol)) {
            if (const std::string text = Utf8Of(stroke.symbol); !text.empty()) {
                method_.Commit(text);
                break;
            }
        }
        // Also reached when the symbol yields no text.
        keyboard_.Strike(stroke.symbol);
        break;
    }
    }
}

} // namespace desktop
