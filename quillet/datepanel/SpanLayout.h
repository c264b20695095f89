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
// Keys 0 to 18 (key 9 leads to the date panel), then the row keys.
using namespace rows_keypad::key;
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
