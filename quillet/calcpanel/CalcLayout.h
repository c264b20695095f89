// The calculator panel's fixed layout: 45 keys of the 240 x 80 panel, each
// one record of rectangle, face, flags, picture (strip and frame, or its
// label), the code it hands to the display and, for keys 33 to 44, the
// code of its trigonometric meaning. The key table and the 57-entry
// key-code table are made from these records.
//
// Faces: 0 "Btn_Digit", 1 "Btn_Func_Calc", 2 "Btn_Func", 3 "Btn_Switch_Calc",
// 4 "Btn_Clear", 5 "Btn_Equal". Strips: 0 "SwitchWnd", 1 "Edit_Calc",
// 2 "Operators", 3 "Arithmetic_Func", 4 "Trigonometry_Func".
#pragma once

#include "quillet/keyboard/KeyTable.h"

#include <cstdint>

namespace quillet::calc_layout {

constexpr int32_t kKeyCount = 45;
// Key codes for the keys, then for keys 33 to 44 in the trigonometric set.
constexpr int32_t kKeyCodeCount = 57;

// The skin elements of the faces and strips, in index order.
constexpr const char16_t* kFaceElements[] = {u"Btn_Digit",       u"Btn_Func_Calc", u"Btn_Func",
                                             u"Btn_Switch_Calc", u"Btn_Clear",     u"Btn_Equal"};
constexpr const char16_t* kStripElements[] = {u"SwitchWnd", u"Edit_Calc", u"Operators", u"Arithmetic_Func",
                                              u"Trigonometry_Func"};

// The strips of the two function sets.
constexpr uint8_t kArithmeticStrip = 3;
constexpr uint8_t kTrigonometryStrip = 4;
// Key 33 shows frame 11 + the display format or angle unit.
constexpr int32_t kCycleKey = 33;
constexpr uint8_t kCycleFrame = 11;
// Keys 33 to 44 have a second meaning in the trigonometric set; their codes
// there are kKeyCount + key - kFirstDualKey in the key-code table.
constexpr int32_t kFirstDualKey = 33;
constexpr int32_t kLastDualKey = 44;

// The keys that do something of their own besides handing their code on.
namespace key {
constexpr int32_t FullScreenKeyboard = 0;
constexpr int32_t MemoryStore = 5;
constexpr int32_t ClearAll = 6;
constexpr int32_t Numpad = 7;
constexpr int32_t MemoryRecall = 12;
constexpr int32_t Equal = 13;
constexpr int32_t Alphabet = 14;
constexpr int32_t MemoryClear = 19;
constexpr int32_t Tip = 20;
constexpr int32_t Send = 26;
constexpr int32_t FunctionSet = 27;
constexpr int32_t Cycle = 33;
} // namespace key

// True for the keys that repeat while held: the digits and the edit keys.
bool Repeats(int32_t index);

// The library's one calculator key table.
// A fresh table as designed, not doubled; a fresh library state assigns it
// to Table().
KeyTable DesignTable();
KeyTable& Table();
const int32_t* KeyCodes();

} // namespace quillet::calc_layout
