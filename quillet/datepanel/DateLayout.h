// The date panel's fixed layout: 27 keys around the From, Interval and To
// rows, with their faces (0 "Btn_Digit", 1 "Btn_Func", 2 "Btn_Func_Date",
// 3 "Btn_Equal", 4 "Btn_Clear", 5 "Btn_Switch_Calc"), the strips drawn on
// them (0 "SwitchWnd", 1 "Operators", 2 "Date_Time"; 3 "Date_Time_Func"
// holds the row labels the panel draws) and the digit labels.
#pragma once

#include "quillet/datepanel/RowsKeypad.h"
#include "quillet/keyboard/KeyTable.h"

#include <cstdint>

namespace quillet::date_layout {

constexpr int32_t kKeyCount = 27;

inline constexpr auto& kFaceElements = rows_keypad::kFaceElements;
inline constexpr auto& kStripElements = rows_keypad::kStripElements;

// The keys by what they do.
namespace key {
// Keys 0 to 18 (key 9 leads to the span panel), then the row keys.
using namespace rows_keypad::key;
constexpr int32_t FromToday = 19;
constexpr int32_t FromCalendar = 20;
constexpr int32_t ComputeFrom = 21;
constexpr int32_t IntervalUnit = 22;
constexpr int32_t ComputeInterval = 23;
constexpr int32_t ToToday = 24;
constexpr int32_t ToCalendar = 25;
constexpr int32_t ComputeTo = 26;
} // namespace key

// The frames of the "Date_Time" strip that the calendar keys show.
constexpr uint8_t kLunarImage = 1;
constexpr uint8_t kGregorianImage = 2;

// The library's one date panel key table.
// A fresh table as designed, not doubled; a fresh library state assigns it
// to Table().
KeyTable DesignTable();
KeyTable& Table();

} // namespace quillet::date_layout
