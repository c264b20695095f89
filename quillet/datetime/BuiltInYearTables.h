// The year tables compiled into the program: LunarCalendar::LunarYearTable
// of each year from firstYear on, in one time zone, made by
// tools/yeartables (BuiltInYearTables.cpp, which it writes, says how). A
// conversion that needs one of these years reads its table here instead of
// computing new moons and the sun's longitude; a test checks every one
// against that computation.
#pragma once

#include "quillet/datetime/CompactYearTable.h"

#include <cstdint>
#include <span>

namespace quillet {

struct BuiltInYearTableSet {
    std::int32_t timeZone = 0;
    std::int32_t firstYear = 0;
    std::span<const CompactYearTable> years;

    std::int32_t LastYear() const { return firstYear + static_cast<std::int32_t>(years.size()) - 1; }

    // The table of the year in the time zone, null when it is not here.
    const CompactYearTable* Find(std::int32_t year, std::int32_t zone) const {
        const auto index = static_cast<std::uint64_t>(std::int64_t{year} - firstYear);
        return zone == timeZone && index < years.size() ? &years[index] : nullptr;
    }
};

// Defined in the generated BuiltInYearTables.cpp.
extern const BuiltInYearTableSet builtInYearTables;

} // namespace quillet
