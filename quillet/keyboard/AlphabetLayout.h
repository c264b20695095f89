// The alphabet keyboard's fixed layout: 64 keys in five rows of the 240 x 80
// panel, with their faces (0 "Btn_Alphabet", 1 "Btn_Func_Alphabet",
// 2 "Btn_Enter1", 3 "Btn_Enter2"), the strips drawn on them (0 "SwitchWnd",
// 1 "Arrows", 2 "CtrlButton") and the control character each key sends
// while Ctrl is held. What the other keys type comes from the languages.
#pragma once

#include "quillet/keyboard/KeyTable.h"

#include <cstdint>

namespace quillet::alphabet_layout {

constexpr int32_t kKeyCount = 64;

// The skin elements of the faces and strips, in index order.
constexpr const char16_t* kFaceElements[] = {u"Btn_Alphabet", u"Btn_Func_Alphabet", u"Btn_Enter1",
                                             u"Btn_Enter2"};
constexpr const char16_t* kStripElements[] = {u"SwitchWnd", u"Arrows", u"CtrlButton"};

// Keys with fixed roles.
constexpr int32_t kBackspaceKey = 13;
constexpr int32_t kCapsLockKey = 27;
constexpr int32_t kReturnUpperKey = 39;
constexpr int32_t kShiftKey = 40;
constexpr int32_t kReturnLowerKey = 51;
constexpr int32_t kControlKey = 52;
constexpr int32_t kAlternateSetKey = 53;
constexpr int32_t kLanguageKey = 59;

// The panel code that the shipped US layout gives a switch key (1 the
// full-screen keyboard, 4 the keypad, 2 the calculator), so that a keyboard
// without a language can still be left; 0 for other keys.
constexpr char16_t DefaultSwitchCode(int32_t key) {
    return key == 0 ? 1 : key == 54 ? 4 : key == 55 ? 2 : 0;
}

// The backspace key's frame of "Arrows"; the next one is shown while shifted.
constexpr uint8_t kBackspaceFrame = 5;

// A table as designed, not doubled.
KeyTable DesignTable();
// The library's one alphabet key table (kept in LayoutTables).
KeyTable& Table();
// One entry per key; -1 where the key has no control character.
const int32_t* ControlCodes();

} // namespace quillet::alphabet_layout
