// A year table as four numbers: the day number of its first month's first
// day, which months last 30 days rather than 29, how many months it has and
// which one is the leap month. The months' numbers follow from the leap
// month as LunarCalendar::LunarYearTable numbers them, and their local
// midnights from the day numbers as LunarCalendar::LocalJulianDay gives
// them, so a table made back from its compact form is the very table it was
// made from.
#pragma once

#include "quillet/datetime/LunarArithmetic.h"
#include "quillet/datetime/YearTable.h"

#include <bit>
#include <cstdint>
#include <optional>

namespace quillet {

struct CompactYearTable {
    struct Month {
        std::int32_t number = 0;
        std::int32_t leap = 0;
    };

    // Day number (INT of the Julian day plus 0.5) of the first month's first
    // day, between lunar::kRoundTripFirstDay and kRoundTripLastDay.
    std::int32_t firstDay = 0;
    // Bit i set: month i lasts 30 days, else 29.
    std::uint16_t longMonths = 0;
    // 13, or 14 with a leap month.
    std::int8_t count = 0;
    // The leap month's index, -1 when there is none.
    std::int8_t leapIndex = -1;

    // The compact form of a table, when it has one: every month 29 or 30
    // days long, every first day where dates and day numbers correspond one
    // to one, the months numbered as LunarYearTable numbers them and the
    // midnights those of the time zone.
    static std::optional<CompactYearTable> From(const YearTable& table, std::int32_t timeZone);

    // The full table in the time zone it was made for.
    YearTable Expand(std::int32_t timeZone) const;

    int Count() const { return count; }

    std::int32_t FirstDay(int index) const {
        const std::uint32_t before = longMonths & ((1U << index) - 1);
        return firstDay + 29 * index + std::popcount(before);
    }

    // The local midnight that starts month index, as LocalJulianDay gives
    // it for its first day: that day's Julian day (exactly its day number
    // less 0.5 in the range of firstDay) less the time zone.
    double Midnight(int index, std::int32_t timeZone) const {
        return (static_cast<double>(FirstDay(index)) - 0.5) - timeZone * lunar::kPerHour;
    }

    // From the leap month on, each month takes the number of the one before.
    Month MonthOf(int index) const {
        if (count == YearTable::kMaximumEntries && leapIndex >= 0 && leapIndex <= index) {
            return Month{lunar::ModOne(index + 10, 12), index == leapIndex ? 1 : 0};
        }
        return Month{lunar::ModOne(index + 11, 12), 0};
    }

    // The first month with the number and leap flag, -1 when there is none.
    int Find(std::int32_t number, std::int32_t leap) const {
        for (int i = 0; i < count; ++i) {
            const Month month = MonthOf(i);
            if (month.number == number && month.leap == leap) {
                return i;
            }
        }
        return -1;
    }
};

} // namespace quillet
