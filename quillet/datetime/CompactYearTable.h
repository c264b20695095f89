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
    // Bit i set: month i lasts 30 days, else 29 (up to the month before the
    // last, which ends the table).
    std::uint16_t longMonths = 0;
    // 13, or 14 with a leap month.
    std::uint8_t count = 0;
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

    // The day number of month index's first day.
    std::int32_t FirstDay(int index) const {
        return firstDay + 29 * index + CountBits(longMonths & ((1U << index) - 1));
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

    // The set bits of a 16-bit value. Written out, since std::popcount is a
    // library call where the build does not assume the machine's own count.
    static constexpr int CountBits(std::uint32_t bits) {
        bits = bits - ((bits >> 1) & 0x5555U);
        bits = (bits & 0x3333U) + ((bits >> 2) & 0x3333U);
        bits = (bits + (bits >> 4)) & 0x0f0fU;
        return static_cast<int>((bits + (bits >> 8)) & 0x1fU);
    }

    // The last month whose first day is not after the day (a day number),
    // month 0 when none is: the month lunar::MonthHolding finds for the
    // day's local midnight, as the midnights are the day numbers less one
    // constant, rounded (which keeps their order, the days being far more
    // than a rounding step apart). A month is 29 or 30 days long, so the
    // month that the longest months would give is that one or the one
    // before it.
    int MonthHoldingDay(std::int64_t day) const {
        const std::int64_t sinceFirst = day - firstDay;
        if (sinceFirst < 0) {
            return 0;
        }
        const int last = count - 1;
        int index = sinceFirst >= std::int64_t{30} * last ? last : static_cast<int>(sinceFirst / 30);
        if (index < last && FirstDay(index + 1) <= day) {
            ++index;
        }
        return index;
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

    bool operator==(const CompactYearTable& other) const = default;
};

} // namespace quillet
