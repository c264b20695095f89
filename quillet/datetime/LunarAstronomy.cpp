#include "quillet/datetime/LunarAstronomy.h"

#include "quillet/datetime/DateSettings.h"
#include "quillet/datetime/LunarArithmetic.h"

#include <cmath>
#include <numbers>

namespace quillet {

namespace {

using lunar::Floor;
using lunar::kPerHour;
using lunar::kSectorsPerRadian;
using lunar::ToInt32;
using lunar::Truncate;

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;

double TimeZoneOffset() {
    return Dates().timeZone * kPerHour;
}

} // namespace

double LunarAstronomy::JulianDay(std::int32_t day, std::int32_t month, std::int32_t year) {
    const std::int64_t d = day;
    const std::int64_t m = month;
    const std::int64_t y = year;
    if (y < 1582 || (y == 1582 && m < 10) || (y == 1582 && m == 10 && d < 15)) {
        std::int64_t whole = 367 * y - (7 * (y + 5001 + (m - 9) / 7)) / 4 + (275 * m) / 9 + d;
        return static_cast<double>(whole) + 1729776.5;
    }
    std::int64_t whole =
        367 * y - (7 * (y + (m + 9) / 12)) / 4 - (3 * ((y + (m - 9) / 7) / 100 + 1)) / 4 + (275 * m) / 9 + d;
    return static_cast<double>(whole) + 1721028.5;
}

DateTime LunarAstronomy::DateFromJulianDay(double julianDay) {
    constexpr double kPerGregorianCentury = 1 / 36524.25;
    constexpr double kPerJulianYear = 1 / 365.25;
    constexpr double kPerMonthLength = 1 / 30.6001;
    const std::int64_t z = Floor(julianDay + 0.5);
    const double fraction = julianDay + 0.5 - static_cast<double>(z);
    std::int64_t a = z;
    if (z >= 2299161) {
        std::int64_t alpha = Floor((static_cast<double>(z) - 1867216.25) * kPerGregorianCentury);
        a = z + 1 + alpha - alpha / 4;
    }
    const std::int64_t b = a + 1524;
    const std::int64_t c = Floor((static_cast<double>(b) - 122.1) * kPerJulianYear);
    const std::int64_t d = Floor(365.25 * static_cast<double>(c));
    const std::int64_t e = Floor(static_cast<double>(b - d) * kPerMonthLength);
    const std::int64_t day =
        Floor(static_cast<double>(b - d - Floor(30.6001 * static_cast<double>(e))) + fraction);
    const std::int64_t month = e < 14 ? e - 1 : e - 13;
    const std::int64_t year = month < 3 ? c - 4715 : c - 4716;
    return DateTime(ToInt32(year), ToInt32(month), ToInt32(day), 12, 0, 0);
}

double LunarAstronomy::LocalJulianDay(std::int32_t day, std::int32_t month, std::int32_t year) {
    return JulianDay(day, month, year) - TimeZoneOffset();
}

double LunarAstronomy::LocalJulianDay(const DateTime& date) {
    return LocalJulianDay(date.Day(), date.Month(), date.Year());
}

double LunarAstronomy::LocalJulianDay(const YearTable::Entry& entry) {
    return LocalJulianDay(entry.day, entry.month, entry.year);
}

DateTime LunarAstronomy::DateFromLocalJulianDay(double julianDay) {
    return DateFromJulianDay(julianDay + TimeZoneOffset());
}

double LunarAstronomy::NewMoon(std::int64_t k) {
    const auto n = static_cast<double>(k);
    const double t = n * (1 / 1236.85);
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double dr = kDegree;
    double jd1 = 2415020.75933 + 29.53058868 * n + 0.0001178 * t2 - 0.000000155 * t3;
    jd1 = jd1 + 0.00033 * std::sin((166.56 + 132.87 * t - 0.009173 * t2) * dr);
    const double m = 359.2242 + 29.10535608 * n - 0.0000333 * t2 - 0.00000347 * t3;
    const double mpr = 306.0253 + 385.81691806 * n + 0.0107306 * t2 + 0.00001236 * t3;
    const double f = 21.2964 + 390.67050646 * n - 0.0016528 * t2 - 0.00000239 * t3;
    double c1 = (0.1734 - 0.000393 * t) * std::sin(dr * m) + 0.0021 * std::sin(2 * dr * m);
    c1 = c1 - 0.4068 * std::sin(dr * mpr) + 0.0161 * std::sin(2 * dr * mpr);
    c1 = c1 - 0.0004 * std::sin(3 * dr * mpr);
    c1 = c1 + 0.0104 * std::sin(2 * dr * f) - 0.0051 * std::sin(dr * (m + mpr));
    c1 = c1 - 0.0074 * std::sin(dr * (m - mpr)) + 0.0004 * std::sin(dr * (2 * f + m));
    c1 = c1 - 0.0004 * std::sin(dr * (2 * f - m)) - 0.0006 * std::sin(dr * (2 * f + mpr));
    c1 = c1 + 0.0010 * std::sin(dr * (2 * f - mpr)) + 0.0005 * std::sin(dr * (2 * mpr + m));
    double deltaT = 0;
    if (t < -11) {
        deltaT = 0.001 + 0.000839 * t + 0.0002261 * t2 - 0.00000845 * t3 - 0.000000081 * t * t3;
    } else {
        deltaT = -0.000278 + 0.000265 * t + 0.000262 * t2;
    }
    return jd1 + c1 - deltaT;
}

std::optional<std::int64_t> LunarAstronomy::NewMoonLocalDayNumber(std::int64_t k) {
    // NewMoon is its terms without a sine, two large periodic terms, two
    // middling ones and nine small ones. The coefficients of the middling and
    // small terms (with that of the sine among the first terms) add up to
    // 0.04473 days, those of the small ones to 0.01823. The new moon is
    // therefore within that much of the estimate without them, and when that
    // whole interval, and a thousandth of a day more, falls in one local
    // day, that day is the new moon's: the date conversion's steps round
    // monotonically, and its day number depends on the instant's fraction of
    // a day only through INT(n + fraction), which is n for every fraction up
    // to 0.999. Rounding errors stay below 1e-8 days for the new moons of a
    // million lunations either side of 1900.
    constexpr std::int64_t kNearNewMoons = 1000000;
    if (k < -kNearNewMoons || k > kNearNewMoons) {
        return std::nullopt;
    }
    const auto n = static_cast<double>(k);
    const double t = n * (1 / 1236.85);
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double dr = kDegree;
    const double jd0 = 2415020.75933 + 29.53058868 * n + 0.0001178 * t2 - 0.000000155 * t3;
    const double m = 359.2242 + 29.10535608 * n - 0.0000333 * t2 - 0.00000347 * t3;
    const double mpr = 306.0253 + 385.81691806 * n + 0.0107306 * t2 + 0.00001236 * t3;
    double deltaT = 0;
    if (t < -11) {
        deltaT = 0.001 + 0.000839 * t + 0.0002261 * t2 - 0.00000845 * t3 - 0.000000081 * t * t3;
    } else {
        deltaT = -0.000278 + 0.000265 * t + 0.000262 * t2;
    }
    const double offset = TimeZoneOffset();
    auto dayWithin = [offset](double estimate, double bound) -> std::optional<std::int64_t> {
        const std::int64_t earliest = Floor(estimate - bound + offset + 0.5);
        const std::int64_t latest = Floor(estimate + bound + 0.001 + offset + 0.5);
        return earliest == latest ? std::optional<std::int64_t>(earliest) : std::nullopt;
    };
    const double large = (0.1734 - 0.000393 * t) * std::sin(dr * m) - 0.4068 * std::sin(dr * mpr);
    if (const auto day = dayWithin(jd0 + large - deltaT, 0.05)) {
        return day;
    }
    const double f = 21.2964 + 390.67050646 * n - 0.0016528 * t2 - 0.00000239 * t3;
    const double middling = 0.0161 * std::sin(2 * dr * mpr) + 0.0104 * std::sin(2 * dr * f);
    return dayWithin(jd0 + (large + middling) - deltaT, 0.02);
}

DateTime LunarAstronomy::NewMoonLocalDate(std::int64_t k) {
    // Day number z is the date of DateFromJulianDay(z) (its fraction of a
    // day, 0.5, leaves the day as it is).
    const std::optional<std::int64_t> dayNumber = NewMoonLocalDayNumber(k);
    return dayNumber ? DateFromJulianDay(static_cast<double>(*dayNumber))
                     : DateFromLocalJulianDay(NewMoon(k));
}

namespace {

// A longitude in radians brought into 0..2π, and the steps that took it
// there: the whole turns taken off at once, then the turns added and taken
// off one at a time.
struct Reduction {
    double longitude = 0;
    double turns = 0;
    int added = 0;
    int subtracted = 0;

    bool SameStepsAs(const Reduction& other) const {
        return turns == other.turns && added == other.added && subtracted == other.subtracted;
    }
};

Reduction ReduceToOneTurn(double l) {
    Reduction reduction;
    reduction.turns = Truncate(l * (1 / (kPi * 2)));
    l = l - kPi * 2 * reduction.turns;
    while (l < 0) {
        l = l + kPi * 2;
        ++reduction.added;
    }
    while (l > kPi * 2) {
        l = l - kPi * 2;
        ++reduction.subtracted;
    }
    reduction.longitude = l;
    return reduction;
}

struct Bounds {
    double lowest = 0;
    double highest = 0;
};

// Bounds of SunLongitude(jd) from its mean longitude alone, without a sine.
// Within ten centuries of 2000 the equation of the centre stays below 1.983
// degrees, so the sum that SunLongitude reduces lies between the mean
// longitude less and plus 2 degrees, and every step after it rounds
// monotonically; the reduction is monotonic too while it takes the same
// steps, which it does between two ends that take the same steps.
std::optional<Bounds> SunLongitudeBounds(double julianDay) {
    const double t = (julianDay - 2451545.0) * (1 / 36525.0);
    if (!(t >= -10 && t <= 10)) {
        return std::nullopt;
    }
    const double t2 = t * t;
    const double l0 = 280.46645 + 36000.76983 * t + 0.0003032 * t2;
    const Reduction lowest = ReduceToOneTurn((l0 - 2.0) * kDegree);
    const Reduction highest = ReduceToOneTurn((l0 + 2.0) * kDegree);
    if (!lowest.SameStepsAs(highest)) {
        return std::nullopt;
    }
    return Bounds{lowest.longitude, highest.longitude};
}

} // namespace

double LunarAstronomy::SunLongitude(double julianDay) {
    const double t = (julianDay - 2451545.0) * (1 / 36525.0);
    const double t2 = t * t;
    const double dr = kDegree;
    const double m = 357.52910 + 35999.05030 * t - 0.0001559 * t2 - 0.00000048 * t * t2;
    const double l0 = 280.46645 + 36000.76983 * t + 0.0003032 * t2;
    double dl = (1.914600 - 0.004817 * t - 0.000014 * t2) * std::sin(dr * m);
    dl = dl + (0.019993 - 0.000101 * t) * std::sin(2 * dr * m) + 0.000290 * std::sin(3 * dr * m);
    return ReduceToOneTurn((l0 + dl) * dr).longitude;
}

bool LunarAstronomy::SunLongitudeAbove(double julianDay, double longitude) {
    if (const std::optional<Bounds> bounds = SunLongitudeBounds(julianDay)) {
        if (bounds->lowest > longitude) {
            return true;
        }
        if (!(bounds->highest > longitude)) {
            return false;
        }
    }
    return SunLongitude(julianDay) > longitude;
}

std::int64_t LunarAstronomy::SunSector(double julianDay) {
    if (const std::optional<Bounds> bounds = SunLongitudeBounds(julianDay)) {
        const std::int64_t lowest = Floor(bounds->lowest * kSectorsPerRadian);
        if (lowest == Floor(bounds->highest * kSectorsPerRadian)) {
            return lowest;
        }
    }
    return Floor(SunLongitude(julianDay) * kSectorsPerRadian);
}

} // namespace quillet
