// The numeric keypad's fixed layout: 49 keys in four rows of the 240 x 80
// panel, with their faces (0 "Btn_Digit", 1 "Btn_Func"), the strips drawn
// on them (0 "SwitchWnd", 1 "Arrows", 2 "CtrlButton") and their one-character
// labels: the character typed, the virtual key of a key with flag 0x02, or
// the switch code of a key with flag 0x04. The key table's records carry
// the labels.
#pragma once

#include "quillet/keyboard/KeyTable.h"

#include <cstdint>

namespace quillet::numpad_layout {

constexpr int32_t kKeyCount = 49;

// The skin elements of the faces and strips, in index order.
constexpr const char16_t* kFaceElements[] = {u"Btn_Digit", u"Btn_Func"};
constexpr const char16_t* kStripElements[] = {u"SwitchWnd", u"Arrows", u"CtrlButton"};

// A table as designed, not doubled.
KeyTable DesignTable();
// The library's one keypad key table (kept in LayoutTables).
KeyTable& Table();

} // namespace quillet::numpad_layout
