// Conversion between Gregorian dates and the Vietnamese lunisolar calendar,
// computed from the instants of new moons and the sun's longitude in the
// local time zone (hours east of UTC, 7 unless set otherwise), which
// LunarAstronomy works out. Every step is plain double arithmetic in a fixed
// order, so a date converts the same way on every machine.
//
// Year tables are cached per thread, keyed by year and time zone, and so is
// the lunar date of every day of a Gregorian year, made from those tables by
// the same conversion; a cached value is the very value that would be
// computed again, so results do not depend on the cache. Without the cache a
// conversion computes only the parts of one year table that it looks at.
// The tables of the years around 1900-2100 in the default time zone are
// built in (BuiltInYearTables.h), made beforehand by this computation:
// both with the cache and without it, a conversion reads them instead.
#pragma once

#include "quillet/datetime/DateTime.h"
#include "quillet/datetime/LunarAstronomy.h"
#include "quillet/datetime/LunarDate.h"
#include "quillet/datetime/YearTable.h"
#include "quillet/datetime/YearTableCache.h"

#include <cstdint>
#include <optional>

namespace quillet {

// The calendar builds on the astronomy of LunarAstronomy, whose functions it
// offers too.
class LunarCalendar : public LunarAstronomy {
  public:
    LunarCalendar() = delete;

    static void SetTimeZone(std::int32_t hoursEastOfUtc);
    static std::int32_t TimeZone();

    // First day of the lunar month 11 (the one holding the winter solstice)
    // that begins in the Gregorian year.
    static DateTime LunarMonth11(std::int32_t year);
    // Always computed afresh; the conversions below use the cache.
    static YearTable LunarYearTable(std::int32_t year);

    static LunarDate SolarToLunar(const DateTime& date);
    // A month that does not exist that year (a leap flag on a month that is
    // not leap) gives the current local date and time.
    static DateTime LunarToSolar(const LunarDate& lunar);
    // The same, but tells a missing month apart.
    static std::optional<DateTime> FindSolar(const LunarDate& lunar);

    // Turns the year table cache of this thread on or off (on by default).
    // With it off, each conversion computes only the months of the year
    // table that it looks at.
    static void SetYearTableCaching(bool enabled);
    // Turns the reading of the built-in year tables on or off (on by
    // default), and empties this thread's cache. The results are the same
    // either way; off, every table is computed, as for the years and time
    // zones that are not built in.
    static void SetBuiltInYearTables(bool enabled);

  private:
    // The conversion of a valid date from its day in the cache of days.
    static LunarDate FromLunarDay(const YearTableCache::LunarDay& lunar, const DateTime& date);
    // Every conversion that is not of a valid date in a year of days
    // already cached.
    [[gnu::cold]] static LunarDate SolarToLunarUncachedDay(const DateTime& date);
};

} // namespace quillet
