// STAND-IN until the calculator panel lands: only the calculator's four
// switch keys (full-screen keyboard, keypad, alphabet, tip), at their places
// in the 240 x 80 panel, so the function host can show the slot and a user
// can leave it. The calculator panel's own layout replaces this file.
#pragma once

#include "quillet/keyboard/KeyTable.h"

#include <cstdint>

namespace quillet::calc_layout {

constexpr int32_t kKeyCount = 4;
constexpr int32_t kKeyCodeCount = 57;

// The skin elements of the faces and strips, in index order.
constexpr const char16_t* kFaceElements[] = {u"Btn_Digit",       u"Btn_Func_Calc", u"Btn_Func",
                                             u"Btn_Switch_Calc", u"Btn_Clear",     u"Btn_Equal"};
constexpr const char16_t* kStripElements[] = {u"SwitchWnd", u"Edit_Calc", u"Operators", u"Arithmetic_Func",
                                              u"Trigonometry_Func"};

KeyTable& Table();
const char16_t* const* Labels();
// 57 codes, all -1 here.
const int32_t* KeyCodes();

} // namespace quillet::calc_layout
