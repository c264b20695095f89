// The date and span panels' values kept while their windows do not exist:
// part of the module-wide panel state. The panels write them after every key
// that changes a row, and read them back when their window is created again
// while the panel state says so.
#pragma once

#include "quillet/datetime/DateTime.h"
#include "quillet/datetime/LunarDate.h"
#include "quillet/datetime/TimeSpan.h"

#include <cstdint>
#include <optional>

namespace quillet {

// Rows of both panels: 0 From, 1 Interval, 2 To.
namespace panel_row {
constexpr int32_t From = 0;
constexpr int32_t Interval = 1;
constexpr int32_t To = 2;
} // namespace panel_row

struct DatePanelState {
    int32_t ActiveRow = panel_row::From;
    int32_t FromLunar = 0;
    int32_t ToLunar = 0;
    // None until the panel first saves its dates; a row restored without
    // one shows the current local time.
    std::optional<DateTime> FromDate;
    LunarDate FromLunarDate;
    std::optional<DateTime> ToDate;
    LunarDate ToLunarDate;
    TimeSpan Interval;
};

struct SpanPanelState {
    int32_t ActiveRow = panel_row::From;
    TimeSpan From;
    TimeSpan Interval;
    TimeSpan To;
};

} // namespace quillet
