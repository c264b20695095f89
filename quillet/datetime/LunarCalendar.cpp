#include "quillet/datetime/LunarCalendar.h"

#include "quillet/datetime/DateSettings.h"
#include "quillet/datetime/YearTableCache.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace quillet {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;
constexpr double kFirstNewMoon = 2415021.076998695;
constexpr double kPerSynodicMonth = 1 / 29.530588853;
constexpr double kPerHour = 1.0 / 24;
constexpr double kThreeQuarterTurn = 4.71238898038469;
constexpr double kSectorsPerRadian = 1.909859317102744;

// INT of the algorithms: the largest integer not above x. Values far beyond
// any date are held at a bound so that no conversion overflows.
std::int64_t Floor(double value) {
    constexpr double kBound = 4.0e15;
    if (!(value > -kBound)) {
        return value != value ? 0 : static_cast<std::int64_t>(-kBound);
    }
    if (value > kBound) {
        return static_cast<std::int64_t>(kBound);
    }
    return static_cast<std::int64_t>(std::floor(value));
}

std::int32_t ToInt32(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t YearAfter(std::int32_t year) {
    return ToInt32(std::int64_t{year} + 1);
}
std::int32_t YearBefore(std::int32_t year) {
    return ToInt32(std::int64_t{year} - 1);
}

std::int32_t ModOne(std::int32_t value, std::int32_t modulus) {
    std::int32_t rest = value % modulus;
    return rest == 0 ? modulus : rest;
}

double TimeZoneOffset() {
    return Dates().timeZone * kPerHour;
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

} // namespace

void LunarCalendar::SetTimeZone(std::int32_t hoursEastOfUtc) {
    Dates().timeZone = hoursEastOfUtc;
}

std::int32_t LunarCalendar::TimeZone() {
    return Dates().timeZone;
}

double LunarCalendar::JulianDay(std::int32_t day, std::int32_t month, std::int32_t year) {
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
    return JulianDay(day, month, year) - TimeZoneOffset();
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

double LunarCalendar::SunLongitude(double julianDay) {
    const double t = (julianDay - 2451545.0) * (1 / 36525.0);
    const double t2 = t * t;
    const double dr = kDegree;
    const double m = 357.52910 + 35999.05030 * t - 0.0001559 * t2 - 0.00000048 * t * t2;
    const double l0 = 280.46645 + 36000.76983 * t + 0.0003032 * t2;
    double dl = (1.914600 - 0.004817 * t - 0.000014 * t2) * std::sin(dr * m);
    dl = dl + (0.019993 - 0.000101 * t) * std::sin(2 * dr * m) + 0.000290 * std::sin(3 * dr * m);
    double l = (l0 + dl) * dr;
    l = l - kPi * 2 * std::trunc(l * (1 / (kPi * 2)));
    while (l < 0) {
        l = l + kPi * 2;
    }
    while (l > kPi * 2) {
        l = l - kPi * 2;
    }
    return l;
}

DateTime LunarCalendar::LunarMonth11(std::int32_t year) {
    const double offset = LocalJulianDay(31, 12, year) - kFirstNewMoon;
    const std::int64_t k = Floor(offset * kPerSynodicMonth);
    DateTime start = DateFromLocalJulianDay(NewMoon(k));
    if (SunLongitude(LocalJulianDay(start)) > kThreeQuarterTurn) {
        start = DateFromLocalJulianDay(NewMoon(k - 1));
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
        table[i] = EntryOf(DateFromLocalJulianDay(NewMoon(k + i)), ModOne(i + 11, 12));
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

LunarDate LunarCalendar::SolarToLunar(const DateTime& date) {
    std::int32_t countedYear = date.Year();
    const YearTable* table = &CachedYearTable(countedYear);
    const double julianDay = JulianDay(date.Day(), date.Month(), date.Year());
    const double day = julianDay - TimeZoneOffset();
    if (day >= table->Last().localMidnight) {
        countedYear = YearAfter(countedYear);
        table = &CachedYearTable(countedYear);
    }
    int index = table->count - 1;
    while (index > 0 && (*table)[index].localMidnight > day) {
        --index;
    }
    const YearTable::Entry& entry = (*table)[index];
    const double elapsed = std::trunc(day - entry.localMidnight);
    const std::int32_t lunarDay = ToInt32(Floor(elapsed) + 1);
    const std::int32_t lunarYear = entry.lunarMonth >= 11 ? YearBefore(countedYear) : countedYear;
    return LunarDate(lunarYear, entry.lunarMonth, lunarDay, SundayFirstWeekday(date, julianDay), date.Hour(),
                     date.Minute(), date.Second(), entry.leap);
}

std::optional<DateTime> LunarCalendar::FindSolar(const LunarDate& lunar) {
    const YearTable& table = CachedYearTable(lunar.Month() >= 11 ? YearAfter(lunar.Year()) : lunar.Year());
    for (int i = 0; i < table.count; ++i) {
        const YearTable::Entry& entry = table[i];
        if (entry.lunarMonth == lunar.Month() && entry.leap == lunar.Leap()) {
            DateTime date = DateFromLocalJulianDay(entry.localMidnight + lunar.Day() - 1);
            return DateTime(date.Year(), date.Month(), date.Day(), lunar.Hour(), lunar.Minute(),
                            lunar.Second());
        }
    }
    return std::nullopt;
}

DateTime LunarCalendar::LunarToSolar(const LunarDate& lunar) {
    return FindSolar(lunar).value_or(DateTime());
}

void LunarCalendar::SetYearTableCaching(bool enabled) {
    Dates().yearTableCaching = enabled;
}

const YearTable& LunarCalendar::CachedYearTable(std::int32_t year) {
    if (!Dates().yearTableCaching) {
        thread_local YearTable scratch;
        scratch = LunarYearTable(year);
        return scratch;
    }
    return YearTableCache::ForThisThread().Find(year, Dates().timeZone, &LunarCalendar::LunarYearTable);
}

} // namespace quillet
