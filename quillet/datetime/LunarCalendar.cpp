#include "quillet/datetime/LunarCalendar.h"

#include "quillet/datetime/BuiltInYearTables.h"
#include "quillet/datetime/DateSettings.h"
#include "quillet/datetime/LazyYearTable.h"
#include "quillet/datetime/LunarArithmetic.h"
#include "quillet/datetime/YearTableCache.h"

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

constexpr double kThreeQuarterTurn = 4.71238898038469;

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
    const double julianDay = LunarAstronomy::JulianDay(date.Day(), date.Month(), date.Year());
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
    const double julianDay = LunarAstronomy::JulianDay(date.Day(), date.Month(), date.Year());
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
    const double first = LunarAstronomy::JulianDay(month.day, month.month, month.year);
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
