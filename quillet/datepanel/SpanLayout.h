// The span panel's fixed layout: 25 keys around the From, Interval and To
// rows. Keys 0 to 18 are those of the date panel (key 9 leads back to it);
// each row has a next-unit key and a compute key. Faces and strips are the
// date panel's, in the same order.
#pragma once

#include "quillet/datepanel/RowsKeypad.h"
#include "quillet/keyboard/KeyTable.h"

#include <cstdint>

namespace quillet::span_layout {

constexpr int32_t kKeyCount = 25;

inline constexpr auto& kFaceElements = rows_keypad::kFaceElements;
inline constexpr auto& kStripElements = rows_keypad::kStripElements;

namespace key {
constexpr int32_t FullScreenKeyboard = 0;
constexpr int32_t Clear = 4;
constexpr int32_t Numpad = 5;
constexpr int32_t OtherPanel = 9; // the date panel
constexpr int32_t Alphabet = 10;
constexpr int32_t Calculator = 14;
constexpr int32_t PlusMinus = 16;
constexpr int32_t Point = 17;
constexpr int32_t Send = 18;
constexpr int32_t FromUnit = 19;
constexpr int32_t ComputeFrom = 20;
constexpr int32_t IntervalUnit = 21;
constexpr int32_t ComputeInterval = 22;
constexpr int32_t ToUnit = 23;
constexpr int32_t ComputeTo = 24;
} // namespace key

// The library's one span panel key table.
// A fresh table as designed, not doubled; a fresh library state assigns it
// to Table().
KeyTable DesignTable();
KeyTable& Table();

} // namespace quillet::span_layout
