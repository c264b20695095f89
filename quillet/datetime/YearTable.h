// The months of one lunar year: the first days of the lunar months from
// month 11 of the year before up to month 11 of the year itself, both
// included. A table holds 13 entries, or 14 when the year has a leap month.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quillet {

struct YearTable {
    struct Entry {
        // Gregorian date of the month's first day as the lunar calendar's own
        // day count gives it (that count is Julian before 15 October 1582).
        std::int32_t day = 0;
        std::int32_t month = 0;
        std::int32_t year = 0;
        std::int32_t lunarMonth = 0;
        std::int32_t leap = 0;
        // The Julian day of the local midnight that starts the month, in the
        // time zone the table was made for: what LocalJulianDay gives for
        // the date above, kept so that a look-up need not compute it again.
        double localMidnight = 0;

        bool operator==(const Entry& other) const = default;
    };

    static constexpr int kMaximumEntries = 14;

    int count = 0;
    std::array<Entry, kMaximumEntries> entries{};

    const Entry& operator[](int index) const { return entries[static_cast<std::size_t>(index)]; }
    Entry& operator[](int index) { return entries[static_cast<std::size_t>(index)]; }
    const Entry& Last() const { return (*this)[count - 1]; }
    bool HasLeapMonth() const { return count == kMaximumEntries; }
    bool operator==(const YearTable& other) const = default;
};

} // namespace quillet
