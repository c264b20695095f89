/*
 * Packs a year table into a few integers and unpacks it again. From turns the first days into day
 * numbers, keeps the month lengths as bits, and accepts the result only if Expand rebuilds an
 * equal table.
 */
#include "quillet/datetime/CompactYearTable.h"

#include "quillet/datetime/LunarCalendar.h"

namespace quillet {

std::optional<CompactYearTable> CompactYearTable::From(const YearTable& table, std::int32_t timeZone) {
    if (table.count != 13 && table.count != YearTable::kMaximumEntries) {
        return std::nullopt;
    }
    auto dayNumber = [&table](int index) {
        const YearTable::Entry& entry = table[index];
        // A civil day's Julian day ends in .5 at midnight, so 2451544.5 becomes day number
        // 2451545.
        return lunar::Floor(LunarCalendar::JulianDay(entry.day, entry.month, entry.year) + 0.5);
    };
    const std::int64_t first = dayNumber(0);
    // Checked before the first day is narrowed to 32 bits.
    if (first < lunar::kRoundTripFirstDay || dayNumber(table.count - 1) > lunar::kRoundTripLastDay) {
        return std::nullopt;
    }
    CompactYearTable compact;
    compact.firstDay = static_cast<std::int32_t>(first);
    compact.count = static_cast<std::uint8_t>(table.count);
    for (int i = 0; i + 1 < table.count; ++i) {
        const std::int64_t length = dayNumber(i + 1) - dayNumber(i);
        if (length == 30) {
            // Lengths 30, 29, 30 set bits 0 and 2, so FirstDay(3) is firstDay + 87 + 2.
            compact.longMonths = static_cast<std::uint16_t>(compact.longMonths | (1U << i));
        } else if (length != 29) {
            return std::nullopt;
        }
    }
    // Counting down leaves the lowest flagged index; a second leap flag then fails the comparison
    // with Expand.
    for (int i = table.count - 1; i >= 0; --i) {
        if (table[i].leap != 0) {
            compact.leapIndex = static_cast<std::int8_t>(i);
        }
    }
    // Whatever the numbers above leave out (month numbers, leap flags, the
    // midnights' rounding) must come back the same.
    if (compact.Expand(timeZone) != table) {
        return std::nullopt;
    }
    return compact;
}

YearTable CompactYearTable::Expand(std::int32_t timeZone) const {
    YearTable table;
    table.count = count;
    for (int i = 0; i < count; ++i) {
        const DateTime date = LunarCalendar::DateFromJulianDay(static_cast<double>(FirstDay(i)));
        const Month month = MonthOf(i);
        table[i] = YearTable::Entry{date.Day(),   date.Month(), date.Year(),
                                    month.number, month.leap,   Midnight(i, timeZone)};
    }
    return table;
}

} // namespace quillet
