// The astronomy under the lunar calendar: Julian day numbers (Julian
// calendar dates before 15 October 1582, Gregorian ones from then on), the
// instants of new moons and the sun's ecliptic longitude, and the local
// dates of those instants in the calendar's time zone (LunarCalendar's
// SetTimeZone). Every step is plain double arithmetic in a fixed order, so
// the results are the same on every machine; where a local date or the
// sun's 30-degree sector is decided by bounds of the small periodic terms,
// it is taken from the bounds, and otherwise computed in full.
#pragma once

#include "quillet/datetime/DateTime.h"
#include "quillet/datetime/YearTable.h"

#include <cstdint>
#include <optional>

namespace quillet {

class LunarAstronomy {
  public:
    LunarAstronomy() = delete;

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
};

} // namespace quillet
