// STAND-IN until the date panel lands: only the date panel's five switch
// keys (full-screen keyboard, keypad, span panel, alphabet, calculator), at
// their places in the 240 x 80 panel, so the function host can show the slot
// and a user can leave it. The date panel's own layout replaces this file.
#pragma once

#include "quillet/keyboard/KeyTable.h"

#include <cstdint>

namespace quillet::date_layout {

constexpr int32_t kKeyCount = 5;

// The skin elements of the faces and strips, in index order.
constexpr const char16_t* kFaceElements[] = {u"Btn_Digit", u"Btn_Func",  u"Btn_Func_Date",
                                             u"Btn_Equal", u"Btn_Clear", u"Btn_Switch_Calc"};
constexpr const char16_t* kStripElements[] = {u"SwitchWnd", u"Operators", u"Date_Time", u"Date_Time_Func"};

KeyTable& Table();
const char16_t* const* Labels();

} // namespace quillet::date_layout
