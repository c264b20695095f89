#include "quillet/datetime/LunarCalendar.h"

#include "quillet/datetime/BuiltInYearTables.h"
#include "quillet/datetime/DateSettings.h"
#include "quillet/datetime/LazyYearTable.h"
#include "quillet/datetime/LunarArithmetic.h"
#include "quillet/datetime/YearTableCache.h"

#include <cmath>
#include <numbers>

namespace quillet {

namespace {

using lunar::Floor;
using lunar::kFirstNewMoon;
using lunar::kPerHour;
using lunar::kPerSynodicMonth;
using lunar::kSectorsPerRadian;
using lunar::ModOne;
using lunar::ToInt32;
using lunar::Truncate;
using lunar::YearAfter;
using lunar::YearBefore;

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;
constexpr double kThreeQuarterTurn = 4.71238898038469;

double TimeZoneOffset() {
    return Dates().timeZone * kPerHour;
}

double JulianDayOf(std::int32_t day, std::int32_t month, std::int32_t year) {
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

YearTable::Entry EntryOf(const DateTime& date, std::int32_t lunarMonth) {
    return YearTable::Entry{
        date.Day(),  date.Month(),
        date.Year(), lunarMonth,
        0,           LunarCalendar::LocalJulianDay(date.Day(), date.Month(), date.Year())};
}

// The date's weekday, Sunday 0, as DateTime gives it; for a plain Gregorian
// date straight from its Julian day number (the day after a Saturday noon
// boundary), which costs no second calendar computation.
std::int32_t SundayFirstWeekday(const DateTime& date, double julianDay) {
    if (date.Year() >= 1583 && date.Month() >= 1 && date.Month() <= 12 && date.Day() >= 1 &&
        date.Day() <= 28) {
        return static_cast<std::int32_t>(static_cast<std::int64_t>(julianDay + 1.5) % 7);
    }
    return date.Weekday(true);
}

// The built-in table of the year in the time zone, when the built-in tables
// are read and hold it.
const CompactYearTable* BuiltInTable(std::int32_t year, std::int32_t timeZone) {
    return Dates().builtInYearTables ? builtInYearTables.Find(year, timeZone) : nullptr;
}

} // namespace

void LunarCalendar::SetTimeZone(std::int32_t hoursEastOfUtc) {
    Dates().timeZone = hoursEastOfUtc;
}

std::int32_t LunarCalendar::TimeZone() {
    return Dates().timeZone;
}

double LunarCalendar::JulianDay(std::int32_t day, std::int32_t month, std::int32_t year) {
    return JulianDayOf(day, month, year);
}

DateTime LunarCalendar::DateFromJulianDay(double julianDay) {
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

double LunarCalendar::LocalJulianDay(std::int32_t day, std::int32_t month, std::int32_t year) {
    return JulianDayOf(day, month, year) - TimeZoneOffset();
}

double LunarCalendar::LocalJulianDay(const DateTime& date) {
    return LocalJulianDay(date.Day(), date.Month(), date.Year());
}

double LunarCalendar::LocalJulianDay(const YearTable::Entry& entry) {
    return LocalJulianDay(entry.day, entry.month, entry.year);
}

DateTime LunarCalendar::DateFromLocalJulianDay(double julianDay) {
    return DateFromJulianDay(julianDay + TimeZoneOffset());
}

double LunarCalendar::NewMoon(std::int64_t k) {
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

std::optional<std::int64_t> LunarCalendar::NewMoonLocalDayNumber(std::int64_t k) {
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

DateTime LunarCalendar::NewMoonLocalDate(std::int64_t k) {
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

double LunarCalendar::SunLongitude(double julianDay) {
    const double t = (julianDay - 2451545.0) * (1 / 36525.0);
    const double t2 = t * t;
    const double dr = kDegree;
    const double m = 357.52910 + 35999.05030 * t - 0.0001559 * t2 - 0.00000048 * t * t2;
    const double l0 = 280.46645 + 36000.76983 * t + 0.0003032 * t2;
    double dl = (1.914600 - 0.004817 * t - 0.000014 * t2) * std::sin(dr * m);
    dl = dl + (0.019993 - 0.000101 * t) * std::sin(2 * dr * m) + 0.000290 * std::sin(3 * dr * m);
    return ReduceToOneTurn((l0 + dl) * dr).longitude;
}

bool LunarCalendar::SunLongitudeAbove(double julianDay, double longitude) {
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

std::int64_t LunarCalendar::SunSector(double julianDay) {
    if (const std::optional<Bounds> bounds = SunLongitudeBounds(julianDay)) {
        const std::int64_t lowest = Floor(bounds->lowest * kSectorsPerRadian);
        if (lowest == Floor(bounds->highest * kSectorsPerRadian)) {
            return lowest;
        }
    }
    return Floor(SunLongitude(julianDay) * kSectorsPerRadian);
}

DateTime LunarCalendar::LunarMonth11(std::int32_t year) {
    const double offset = LocalJulianDay(31, 12, year) - kFirstNewMoon;
    const std::int64_t k = Floor(offset * kPerSynodicMonth);
    DateTime start = NewMoonLocalDate(k);
    if (SunLongitudeAbove(LocalJulianDay(start), kThreeQuarterTurn)) {
        start = NewMoonLocalDate(k - 1);
    }
    return start;
}

YearTable LunarCalendar::LunarYearTable(std::int32_t year) {
    const DateTime month11Before = LunarMonth11(YearBefore(year));
    const DateTime month11 = LunarMonth11(year);
    const double start = LocalJulianDay(month11Before);
    const std::int64_t k = Floor((start - kFirstNewMoon) * kPerSynodicMonth + 0.5);

    YearTable table;
    table.count = LocalJulianDay(month11) - start > 365 ? YearTable::kMaximumEntries : 13;
    const int last = table.count - 1;
    table[0] = EntryOf(month11Before, 11);
    for (int i = 1; i < last; ++i) {
        table[i] = EntryOf(NewMoonLocalDate(k + i), ModOne(i + 11, 12));
    }
    table[last] = EntryOf(month11, ModOne(last + 11, 12));

    if (table.HasLeapMonth()) {
        // The sun's sector at each month's start, up to the first month that
        // begins in the sector its successor begins in.
        auto sector = [&table](int i) {
            return Floor(SunLongitude(table[i].localMidnight) * kSectorsPerRadian);
        };
        std::int64_t next = sector(0);
        for (int i = 0; i < last; ++i) {
            const std::int64_t current = next;
            next = sector(i + 1);
            if (current == next) {
                table[i].leap = 1;
                for (int j = i; j < table.count; ++j) {
                    table[j].lunarMonth = ModOne(j + 10, 12);
                }
                break;
            }
        }
    }
    return table;
}

namespace {

// The table of the year in the current time zone for the cache: the
// built-in one where there is one, which is the computed one (a test checks
// each), else the computed one.
YearTable YearTableToCache(std::int32_t year) {
    const std::int32_t timeZone = Dates().timeZone;
    const CompactYearTable* builtIn = BuiltInTable(year, timeZone);
    return builtIn != nullptr ? builtIn->Expand(timeZone) : LunarCalendar::LunarYearTable(year);
}

// The conversion through the cached year tables. Out of line, like the
// conversion without the cache, so that the look-up of a cached day needs
// no stack frame of theirs.
[[gnu::noinline]] LunarDate SolarToLunarByTables(const DateTime& date, std::int32_t timeZone,
                                                 YearTableCache& cache) {
    const double julianDay = JulianDayOf(date.Day(), date.Month(), date.Year());
    const double day = julianDay - timeZone * kPerHour;
    std::int32_t countedYear = date.Year();
    const YearTableCache::Year* year = &cache.Find(countedYear, timeZone, &YearTableToCache);
    if (day >= year->table.Last().localMidnight) {
        countedYear = YearAfter(countedYear);
        year = &cache.Find(countedYear, timeZone, &YearTableToCache);
    }
    const YearTable& table = year->table;
    const int index = lunar::MonthHolding(day, table.count, year->ordered,
                                          [&table](int i) { return table[i].localMidnight; });
    const YearTable::Entry& entry = table[index];
    const double elapsed = Truncate(day - entry.localMidnight);
    const std::int32_t lunarDay = ToInt32(Floor(elapsed) + 1);
    const std::int32_t lunarYear = entry.lunarMonth >= 11 ? YearBefore(countedYear) : countedYear;
    return LunarDate(lunarYear, entry.lunarMonth, lunarDay, SundayFirstWeekday(date, julianDay), date.Hour(),
                     date.Minute(), date.Second(), entry.leap);
}

// The lunar date as the cache of days holds it, or nothing when a value
// does not fit.
std::optional<YearTableCache::LunarDay> HeldLunarDay(const LunarDate& lunar, std::int32_t year) {
    const std::int64_t yearStep = std::int64_t{lunar.Year()} - year + 1;
    if (yearStep < 0 || yearStep > 2 || lunar.Weekday() < 0 || lunar.Weekday() > 6) {
        return std::nullopt;
    }
    return YearTableCache::LunarDay{
        static_cast<std::uint8_t>(lunar.Day()), static_cast<std::uint8_t>(lunar.Month()),
        static_cast<std::uint8_t>(lunar.Leap()), static_cast<std::uint8_t>(lunar.Weekday()),
        static_cast<std::uint8_t>(yearStep)};
}

// Converts every day of the year through the tables, exactly as a
// conversion without the cache of days would.
void FillDays(std::int32_t year, std::int32_t timeZone, YearTableCache::Days& days) {
    YearTableCache& cache = YearTableCache::ForThisThread();
    bool complete = true;
    days.lunarDays = {};
    for (std::int32_t month = 1; month <= 12; ++month) {
        auto& ofMonth = days.lunarDays[static_cast<std::size_t>(month - 1)];
        for (std::int32_t day = 1; day <= DateTime::MonthLength(year, month); ++day) {
            const auto lunarDay =
                HeldLunarDay(SolarToLunarByTables(DateTime(year, month, day), timeZone, cache), year);
            complete = complete && lunarDay.has_value();
            ofMonth[static_cast<std::size_t>(day - 1)] = lunarDay.value_or(YearTableCache::LunarDay{});
        }
    }
    if (!complete) {
        days.lunarDays = {};
    }
}

// The lunar date of a date whose local midnight is day, in month index of
// the year table of countedYear, the month that holds it; midnight is the
// local midnight that starts the month.
template <typename Month>
LunarDate LunarDateIn(const Month& month, double midnight, std::int32_t countedYear, const DateTime& date,
                      double julianDay, double day) {
    const double elapsed = Truncate(day - midnight);
    const std::int32_t lunarDay = ToInt32(Floor(elapsed) + 1);
    const std::int32_t lunarYear = month.number >= 11 ? YearBefore(countedYear) : countedYear;
    return LunarDate(lunarYear, month.number, lunarDay, SundayFirstWeekday(date, julianDay), date.Hour(),
                     date.Minute(), date.Second(), month.leap);
}

// The conversion without the cache, from new moons and the sun's longitude.
LunarDate SolarToLunarAstronomically(const DateTime& date, std::int32_t timeZone, double julianDay,
                                     double day) {
    // Month 11 of the date's year ends the date's year table and starts the
    // next one, so it decides which table is needed and is computed once for
    // both.
    std::int32_t countedYear = date.Year();
    const DateTime month11 = LunarCalendar::LunarMonth11(countedYear);
    if (day >= LunarCalendar::LocalJulianDay(month11)) {
        countedYear = YearAfter(countedYear);
    }
    auto month11Of = [&](std::int32_t year) {
        return year == date.Year() ? month11 : LunarCalendar::LunarMonth11(year);
    };
    LazyYearTable table(month11Of(YearBefore(countedYear)), month11Of(countedYear));
    const int index = table.MonthHolding(day, LazyYearTable::IsOrdered(countedYear, timeZone));
    return LunarDateIn(table.MonthOf(index), table.Midnight(index), countedYear, date, julianDay, day);
}

// The conversion without the cache: from the built-in year tables where
// they hold the years it needs, else astronomically.
[[gnu::noinline]] LunarDate SolarToLunarAfresh(const DateTime& date, std::int32_t timeZone) {
    const double julianDay = JulianDayOf(date.Day(), date.Month(), date.Year());
    const double day = julianDay - timeZone * kPerHour;
    const CompactYearTable* builtIn = BuiltInTable(date.Year(), timeZone);
    if (builtIn == nullptr) {
        return SolarToLunarAstronomically(date, timeZone, julianDay, day);
    }
    // The date's year table ends with month 11 of its year; from that month
    // on the next year's table holds the date. The months of a built-in
    // table are compared by day numbers, which are in the order of their
    // midnights.
    const std::int64_t dayNumber = Floor(julianDay + 0.5);
    std::int32_t countedYear = date.Year();
    if (dayNumber >= builtIn->FirstDay(builtIn->Count() - 1)) {
        countedYear = YearAfter(countedYear);
        builtIn = BuiltInTable(countedYear, timeZone);
        if (builtIn == nullptr) {
            return SolarToLunarAstronomically(date, timeZone, julianDay, day);
        }
    }
    const int index = builtIn->MonthHoldingDay(dayNumber);
    return LunarDateIn(builtIn->MonthOf(index), builtIn->Midnight(index, timeZone), countedYear, date,
                       julianDay, day);
}

} // namespace

namespace {

// The day's lunar date when the date is valid (and its year's days could
// all be held), else null.
const YearTableCache::LunarDay* LunarDayOf(const YearTableCache::Days& days, const DateTime& date) {
    const auto month = static_cast<std::uint32_t>(date.Month()) - 1;
    const auto day = static_cast<std::uint32_t>(date.Day()) - 1;
    if (month < 12 && day < 31) {
        const YearTableCache::LunarDay& lunar = days.lunarDays[month][day];
        return lunar.day != 0 ? &lunar : nullptr;
    }
    return nullptr;
}

} // namespace

inline LunarDate LunarCalendar::FromLunarDay(const YearTableCache::LunarDay& lunar, const DateTime& date) {
    const auto lunarYear = static_cast<std::int32_t>(std::int64_t{date.Year()} + lunar.yearStep - 1);
    return LunarDate(LunarDate::InRange{}, lunarYear, lunar.month, lunar.day, lunar.weekday, date.Hour(),
                     date.Minute(), date.Second(), lunar.leap);
}

// A valid date (whatever its time of day) converts as the same date did when
// its year's days were filled. This path makes no call, so that it needs no
// stack frame.
LunarDate LunarCalendar::SolarToLunar(const DateTime& date) {
    const DateSettings& settings = Dates();
    const YearTableCache* cache = YearTableCache::ForThisThreadIfMade();
    if (settings.yearTableCaching && cache != nullptr) {
        const YearTableCache::Days* days = cache->CachedDays(date.Year(), settings.timeZone);
        if (days != nullptr) {
            const YearTableCache::LunarDay* lunar = LunarDayOf(*days, date);
            if (lunar != nullptr) {
                return FromLunarDay(*lunar, date);
            }
        }
    }
    return SolarToLunarUncachedDay(date);
}

[[gnu::cold]] LunarDate LunarCalendar::SolarToLunarUncachedDay(const DateTime& date) {
    const DateSettings& settings = Dates();
    const std::int32_t timeZone = settings.timeZone;
    if (!settings.yearTableCaching) {
        return SolarToLunarAfresh(date, timeZone);
    }
    YearTableCache& cache = YearTableCache::ForThisThread();
    const YearTableCache::LunarDay* lunar =
        LunarDayOf(cache.FindDays(date.Year(), timeZone, &FillDays), date);
    return lunar != nullptr ? FromLunarDay(*lunar, date) : SolarToLunarByTables(date, timeZone, cache);
}

namespace {

// The date of the instant monthStart + day - 1 when a cached month's first
// day gives it by counting days: when that instant is exactly the month's
// Julian day plus day - 1 (so the date conversion sees a whole day number
// and no fraction) and both day numbers lie where dates and day numbers
// correspond one to one, day by day.
std::optional<DateTime> CountedDate(const YearTable::Entry& month, std::int32_t day, double instant) {
    const double first = JulianDayOf(month.day, month.month, month.year);
    const double target = first + (day - 1);
    if (instant != target || !(first + 0.5 >= static_cast<double>(lunar::kRoundTripFirstDay)) ||
        !(target + 0.5 <= static_cast<double>(lunar::kRoundTripLastDay))) {
        return std::nullopt;
    }
    std::int32_t year = month.year;
    std::int32_t monthOfYear = month.month;
    std::int32_t dayOfMonth = month.day + (day - 1);
    for (std::int32_t length = DateTime::MonthLength(year, monthOfYear); dayOfMonth > length;
         length = DateTime::MonthLength(year, monthOfYear)) {
        dayOfMonth -= length;
        if (++monthOfYear > 12) {
            monthOfYear = 1;
            ++year;
        }
    }
    return DateTime(year, monthOfYear, dayOfMonth);
}

} // namespace

std::optional<DateTime> LunarCalendar::FindSolar(const LunarDate& lunar) {
    const DateSettings& settings = Dates();
    const std::int32_t year = lunar.Month() >= 11 ? YearAfter(lunar.Year()) : lunar.Year();
    const double offset = settings.timeZone * kPerHour;
    std::optional<DateTime> date;
    if (settings.yearTableCaching) {
        const YearTableCache::Year& cached =
            YearTableCache::ForThisThread().Find(year, settings.timeZone, &YearTableToCache);
        const std::int8_t index =
            cached
                .firstMonth[static_cast<std::size_t>(lunar.Leap())][static_cast<std::size_t>(lunar.Month())];
        if (index < 0) {
            return std::nullopt;
        }
        const YearTable::Entry& entry = cached.table[index];
        // What DateFromLocalJulianDay converts.
        const double instant = entry.localMidnight + lunar.Day() - 1 + offset;
        date = CountedDate(entry, lunar.Day(), instant);
        if (!date) {
            date = DateFromJulianDay(instant);
        }
    } else if (const CompactYearTable* builtIn = BuiltInTable(year, settings.timeZone)) {
        const int index = builtIn->Find(lunar.Month(), lunar.Leap());
        if (index < 0) {
            return std::nullopt;
        }
        date = DateFromLocalJulianDay(builtIn->Midnight(index, settings.timeZone) + lunar.Day() - 1);
    } else {
        LazyYearTable table(LunarMonth11(YearBefore(year)), LunarMonth11(year));
        const int index = table.Find(lunar.Month(), lunar.Leap());
        if (index < 0) {
            return std::nullopt;
        }
        date = DateFromLocalJulianDay(table.Midnight(index) + lunar.Day() - 1);
    }
    return DateTime(date->Year(), date->Month(), date->Day(), lunar.Hour(), lunar.Minute(), lunar.Second());
}

DateTime LunarCalendar::LunarToSolar(const LunarDate& lunar) {
    return FindSolar(lunar).value_or(DateTime());
}

void LunarCalendar::SetYearTableCaching(bool enabled) {
    Dates().yearTableCaching = enabled;
}

void LunarCalendar::SetBuiltInYearTables(bool enabled) {
    Dates().builtInYearTables = enabled;
    // Tables cached before are the same either way, but a cached table
    // would not be made again the chosen way.
    if (YearTableCache::ForThisThreadIfMade() != nullptr) {
        YearTableCache::ForThisThread().Clear();
    }
}

} // namespace quillet
