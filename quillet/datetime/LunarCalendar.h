// Conversion between Gregorian dates and the Vietnamese lunisolar calendar,
// computed from the instants of new moons and the sun's longitude in the
// local time zone (hours east of UTC, 7 unless set otherwise). Every step is
// plain double arithmetic in a fixed order, so a date converts the same way
// on every machine. Julian day numbers count Julian calendar dates before
// 15 October 1582 and Gregorian ones from then on.
//
// Year tables are cached per thread, keyed by year and time zone, and so is
// the lunar date of every day of a Gregorian year, made from those tables by
// the same conversion; a cached value is the very value that would be
// computed again, so results do not depend on the cache. Without the cache a
// conversion computes only the parts of one year table that it looks at.
// The tables of the years around 1900-2100 in the default time zone are
// built in (BuiltInYearTables.h), made beforehand by this computation:
// both with the cache and without it, a conversion reads them instead.
// Where the new moons' dates and the sun's sectors are decided by bounds of
// the small terms, they are taken from the bounds; elsewhere they are
// computed in full.
#pragma once

#include "quillet/datetime/DateTime.h"
#include "quillet/datetime/LunarDate.h"
#include "quillet/datetime/YearTable.h"
#include "quillet/datetime/YearTableCache.h"

#include <cstdint>
#include <optional>

namespace quillet {

class LunarCalendar {
  public:
    LunarCalendar() = delete;

    static void SetTimeZone(std::int32_t hoursEastOfUtc);
    static std::int32_t TimeZone();

    // Julian day number of 0 h UT of the date (a value ending in .5).
    static double JulianDay(std::int32_t day, std::int32_t month, std::int32_t year);
    // The date in which the instant falls, at 12:00:00.
    static DateTime DateFromJulianDay(double julianDay);
    // The instant of local midnight that starts the date.
    static double LocalJulianDay(std::int32_t day, std::int32_t month, std::int32_t year);
    static double LocalJulianDay(const DateTime& date);
    static double LocalJulianDay(const YearTable::Entry& entry);
    // The local date of an instant, at 12:00:00.
    static DateTime DateFromLocalJulianDay(double julianDay);

    // Julian day (UT) of the k-th new moon after the one of 1 January 1900.
    static double NewMoon(std::int64_t k);
    // DateFromLocalJulianDay(NewMoon(k)), mostly found without the small
    // periodic terms.
    static DateTime NewMoonLocalDate(std::int64_t k);
    // The day number (INT of the Julian day plus 0.5) of that local date,
    // when it is found without the small terms.
    static std::optional<std::int64_t> NewMoonLocalDayNumber(std::int64_t k);
    // The sun's true ecliptic longitude at the instant, in radians, 0..2π.
    static double SunLongitude(double julianDay);
    // SunLongitude(jd) > longitude, and the sun's 30-degree sector
    // INT(SunLongitude(jd) × 6/π), mostly found without a sine.
    static bool SunLongitudeAbove(double julianDay, double longitude);
    static std::int64_t SunSector(double julianDay);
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
