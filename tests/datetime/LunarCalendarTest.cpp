/*
 * Checks the conversions between civil dates, Julian day numbers and lunar dates, from the
 * astronomical base up. Fixed dates pin down Julian days, new moons and the sun's longitude first,
 * then the month tables built on them, then whole conversions in both directions. PlainConversion
 * is a slow reference that later tests compare with the cached and uncached paths over long runs
 * of dates. Time zone, caching, built-in tables and clock source are settings shared by the tests,
 * so the fixture resets them after each one.
 */
#include "quillet/datetime/LunarCalendar.h"

#include "quillet/datetime/DateSettings.h"
#include "quillet/datetime/LazyYearTable.h"
#include "quillet/datetime/LocalClock.h"
#include "quillet/datetime/LunarArithmetic.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iomanip>
#include <map>
#include <numbers>
#include <optional>
#include <vector>

namespace quillet {
namespace {

struct Ymd {
    std::int32_t year, month, day;
};

// Fields run day first, the reverse of Ymd and of the LunarDate constructor, which takes year,
// month, day. {25, 11, 1999, 0} is day 25 of month 11, and leap is 1 for the second month of a
// repeated number.
struct Lunar {
    std::int32_t day, month, year, leap;
};

void ExpectDate(const DateTime& date, const Ymd& expected) {
    EXPECT_EQ(date.Year(), expected.year);
    EXPECT_EQ(date.Month(), expected.month);
    EXPECT_EQ(date.Day(), expected.day);
}

// Compares the date and the leap flag but not the weekday or time of day, which have tests of
// their own.
void ExpectLunar(const LunarDate& date, const Lunar& expected) {
    EXPECT_EQ(date.Day(), expected.day);
    EXPECT_EQ(date.Month(), expected.month);
    EXPECT_EQ(date.Year(), expected.year);
    EXPECT_EQ(date.Leap(), expected.leap);
}

// Tests here change the time zone, the cache switch or the clock, and those changes would outlive
// the test. TearDown also runs after a fatal ASSERT has ended a test body early, so the next test
// still starts from the defaults.
class LunarCalendarTest : public testing::Test {
  protected:
    void TearDown() override { ResetDateSettings(); }
};

// The conversions, once reading the built-in year tables and once computing
// every table from new moons and the sun's longitude.
class LunarConversionTest : public LunarCalendarTest, public testing::WithParamInterface<bool> {
  protected:
    // The inherited TearDown undoes this choice, so the parameter does not leak into tests that
    // use the plain fixture.
    void SetUp() override { LunarCalendar::SetBuiltInYearTables(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(YearTables, LunarConversionTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             // GoogleTest puts this text into the test name, so it may hold only
                             // letters, digits and underscores and must differ for each parameter.
                             return info.param ? "BuiltIn" : "Computed";
                         });

TEST_F(LunarCalendarTest, JulianDaysSwitchCalendarsIn1582) {
    struct Case {
        Ymd date;
        double julianDay;
    };
    // 4 and 15 October 1582 are neighbours, 2299159.5 and 2299160.5, because the Gregorian
    // calendar followed the Julian one directly and the ten dates between them do not exist.
    // Values end in .5 since a Julian day begins at noon and these stand for midnight.
    const Case cases[] = {
        {{2000, 1, 1}, 2451544.5},  {{1900, 1, 1}, 2415020.5}, {{1582, 10, 15}, 2299160.5},
        {{1582, 10, 4}, 2299159.5}, {{1, 1, 1}, 1721423.5},    {{-4712, 1, 1}, -0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.date.year << "-" << c.date.month << "-" << c.date.day);
        EXPECT_EQ(LunarCalendar::JulianDay(c.date.day, c.date.month, c.date.year), c.julianDay);
        // Three quarters of a day after midnight would be 18:00, yet hour 12 is expected below.
        // The fraction only decides which day it is, and the time returned is noon.
        DateTime back = LunarCalendar::DateFromJulianDay(c.julianDay + 0.75);
        ExpectDate(back, c.date);
        EXPECT_EQ(back.Hour(), 12);
    }
    // Midnight at the default zone, 7, comes 7/24 of a day before midnight UT. The same instant,
    // 0.25 day before midnight UT, is therefore already 1 January in local terms (7/24 - 6/24
    // leaves one hour past midnight) but still 31 December in UT.
    EXPECT_EQ(LunarCalendar::LocalJulianDay(1, 1, 2000), 2451544.5 - 7 * (1.0 / 24));
    ExpectDate(LunarCalendar::DateFromLocalJulianDay(2451544.5 - 0.25), {2000, 1, 1});
    ExpectDate(LunarCalendar::DateFromJulianDay(2451544.5 - 0.25), {1999, 12, 31});
}

TEST_F(LunarCalendarTest, JulianDaysRoundTripEveryGregorianDay) {
    for (DateTime date(1582, 10, 15); date.Year() < 2400; date.NextDay()) {
        DateTime back =
            LunarCalendar::DateFromJulianDay(LunarCalendar::JulianDay(date.Day(), date.Month(), date.Year()));
        ASSERT_EQ(back, DateTime(date.Year(), date.Month(), date.Day(), 12, 0, 0));
    }
    // Day numbers the other way, as the year tables rely on.
    for (std::int64_t day = lunar::kRoundTripFirstDay; day <= lunar::kRoundTripLastDay; ++day) {
        // A whole day number is noon of its date, while JulianDay gives the midnight before it,
        // hence the half day taken off in the comparison.
        const DateTime date = LunarCalendar::DateFromJulianDay(static_cast<double>(day));
        ASSERT_EQ(LunarCalendar::JulianDay(date.Day(), date.Month(), date.Year()),
                  static_cast<double>(day) - 0.5)
            << day;
    }
    ExpectDate(LunarCalendar::DateFromJulianDay(static_cast<double>(lunar::kRoundTripFirstDay)),
               {1582, 10, 15});
    ExpectDate(LunarCalendar::DateFromJulianDay(static_cast<double>(lunar::kRoundTripLastDay)),
               {2399, 12, 31});
}

TEST_F(LunarCalendarTest, NewMoonsAndSunLongitude) {
    EXPECT_NEAR(LunarCalendar::NewMoon(0), 2415021.076998695, 1e-9);
    ExpectDate(LunarCalendar::DateFromJulianDay(LunarCalendar::NewMoon(1)), {1900, 1, 31});
    // The new moon of 6 January 2000 was at 18:14 UT; k counts it 1237 after 1900.
    EXPECT_NEAR(LunarCalendar::NewMoon(1237), 2451550.26, 0.01);

    constexpr double kPi = std::numbers::pi;
    // Equinox of 20 March 2000 07:35 UT and solstice of 21 June 2000 01:48 UT.
    double equinox = LunarCalendar::SunLongitude(2451623.816);
    // Longitude wraps at a full circle, so an instant just before the equinox reads close to 2 pi
    // rather than close to 0. Taking the smaller of the two distances accepts either side.
    EXPECT_LT(std::min(equinox, 2 * kPi - equinox), 1e-3);
    EXPECT_NEAR(LunarCalendar::SunLongitude(2451716.575), kPi / 2, 1e-3);
    // Runs from 1 January 1900 to 1 January 2100. The step is not a whole number of days, so the
    // samples fall at changing times of day.
    for (double jd = 2415020.5; jd < 2488069.5; jd += 0.37) {
        double longitude = LunarCalendar::SunLongitude(jd);
        ASSERT_GE(longitude, 0);
        ASSERT_LE(longitude, 2 * kPi);
    }
}

TEST_F(LunarCalendarTest, NewMoonDatesAreTheFullComputations) {
    std::vector<std::int64_t> lunations;
    // Negative k are new moons before 1900, so both signs are covered, and the loop below adds a
    // few values around one million and far beyond it.
    for (std::int64_t k = -25000; k <= 25000; ++k) {
        lunations.push_back(k);
    }
    for (std::int64_t k : {-1000001, -1000000, -999999, 999999, 1000000, 1000001, 123456789}) {
        lunations.push_back(k);
    }
    for (std::int32_t zone : {-12, -1, 0, 7, 8, 14}) {
        LunarCalendar::SetTimeZone(zone);
        for (std::int64_t k : lunations) {
            // NewMoonLocalDate must give the very date reached by computing the new moon's instant
            // and converting it to local time. A new moon close to local midnight is the hard
            // case, as a tiny error there moves it to another day; running several zones moves
            // that midnight about.
            ASSERT_EQ(LunarCalendar::NewMoonLocalDate(k),
                      LunarCalendar::DateFromLocalJulianDay(LunarCalendar::NewMoon(k)))
                << "new moon " << k << " zone " << zone;
        }
    }
}

// Every 0.61 days over the 2200 years where the sectors are mostly found
// from bounds of the longitude.
TEST_F(LunarCalendarTest, SunSectorsAreThoseOfTheFullLongitude) {
    constexpr double kPi = std::numbers::pi;
    // This is 3 pi / 2, the sun's longitude at the December solstice.
    constexpr double kSolstice = 4.71238898038469;
    for (double jd = 2086302.5; jd < 2889839.5; jd += 0.61) {
        const double longitude = LunarCalendar::SunLongitude(jd);
        // The factor is 6 / pi, which cuts the circle into twelve sectors of 30 degrees. A
        // longitude of pi / 2 gives 3, and the December solstice opens sector 9. Equality is
        // exact, so a shortcut that is off by one near a sector's edge fails here.
        ASSERT_EQ(LunarCalendar::SunSector(jd),
                  static_cast<std::int64_t>(std::floor(longitude * 1.909859317102744)))
            << std::setprecision(17) << jd;
        ASSERT_EQ(LunarCalendar::SunLongitudeAbove(jd, kSolstice), longitude > kSolstice)
            << std::setprecision(17) << jd;
        ASSERT_EQ(LunarCalendar::SunLongitudeAbove(jd, kPi), longitude > kPi) << std::setprecision(17) << jd;
    }
    // Far from 2000 the longitude is computed in full.
    for (double jd : {-1.0e7, 0.0, 1.0e6, 5.0e6, 1.0e9}) {
        EXPECT_EQ(LunarCalendar::SunSector(jd),
                  static_cast<std::int64_t>(std::floor(LunarCalendar::SunLongitude(jd) * 1.909859317102744)));
    }
}

TEST_F(LunarCalendarTest, Month11StartsTheSolsticeMonth) {
    // Month 11 is the lunar month that holds the December solstice, so its first day may come as
    // early as 1 December, as in 2005, or just before the solstice, as on 20 December 2006.
    ExpectDate(LunarCalendar::LunarMonth11(2005), {2005, 12, 1});
    ExpectDate(LunarCalendar::LunarMonth11(2006), {2006, 12, 20});
    ExpectDate(LunarCalendar::LunarMonth11(1999), {1999, 12, 8});
}

TEST_F(LunarCalendarTest, LeapMonthsFrom2004To2025) {
    struct Case {
        std::int32_t year;
        std::int32_t leapMonth;
    };
    // A leapMonth of 0 means the year has none. Otherwise it is the number that occurs twice, the
    // second time with the leap flag.
    const Case cases[] = {
        {2004, 2}, {2005, 0}, {2006, 7}, {2007, 0}, {2008, 0}, {2009, 5}, {2010, 0}, {2011, 0},
        {2012, 4}, {2013, 0}, {2014, 9}, {2015, 0}, {2016, 0}, {2017, 6}, {2018, 0}, {2019, 0},
        {2020, 4}, {2021, 0}, {2022, 0}, {2023, 2}, {2024, 0}, {2025, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        YearTable table = LunarCalendar::LunarYearTable(c.year);
        EXPECT_EQ(table.HasLeapMonth(), c.leapMonth != 0);
        // A table runs from month 11 of the year before to month 11 of the year itself, both
        // included. That makes 13 entries in a common year and 14 when a month is repeated.
        ASSERT_EQ(table.count, c.leapMonth != 0 ? 14 : 13);
        EXPECT_EQ(table[0].lunarMonth, 11);
        EXPECT_EQ(table.Last().lunarMonth, 11);
        std::int32_t expectedMonth = 11;
        for (int i = 0; i < table.count; ++i) {
            const YearTable::Entry& entry = table[i];
            // The first entry with the repeated number is the ordinary month and only the one
            // after it is leap. For 2004 the numbers run 11, 12, 1, 2, 2, 3 and so on, and the
            // entry at index 4 is the leap one.
            bool isLeap = entry.lunarMonth == c.leapMonth && i > 0 && table[i - 1].lunarMonth == c.leapMonth;
            if (!isLeap) {
                EXPECT_EQ(entry.lunarMonth, expectedMonth) << "entry " << i;
                // Steps 11 to 12 and 12 to 1. A leap entry leaves the expected number alone, as it
                // repeats the month before it.
                expectedMonth = expectedMonth % 12 + 1;
            }
            EXPECT_EQ(entry.leap, isLeap ? 1 : 0) << "entry " << i;
            if (i > 0) {
                double length =
                    LunarCalendar::LocalJulianDay(entry) - LunarCalendar::LocalJulianDay(table[i - 1]);
                // The zone offset is in both terms and cancels, leaving whole days. Any other
                // length would mean that a new moon was skipped or counted twice.
                EXPECT_TRUE(length == 29 || length == 30) << "entry " << i << " after " << length << " days";
            }
        }
    }
}

TEST_P(LunarConversionTest, NewYearsAndListedDates) {
    struct Case {
        Ymd solar;
        Lunar lunar;
    };
    // Besides New Year's days the list holds edges. 1 January 2000 is 24 days after month 11 of
    // 1999 began on 8 December, hence day 25, and it still belongs to lunar year 1999. 25 July and
    // 24 August 2006 are both day 1 of month 7 and differ only in the leap flag.
    const Case cases[] = {
        {{2005, 2, 9}, {1, 1, 2005, 0}},    {{2006, 1, 29}, {1, 1, 2006, 0}},
        {{1985, 1, 21}, {1, 1, 1985, 0}},   {{1985, 2, 20}, {1, 2, 1985, 0}},
        {{2000, 1, 1}, {25, 11, 1999, 0}},  {{2000, 2, 5}, {1, 1, 2000, 0}},
        {{2001, 1, 24}, {1, 1, 2001, 0}},   {{2002, 2, 12}, {1, 1, 2002, 0}},
        {{2003, 2, 1}, {1, 1, 2003, 0}},    {{2004, 1, 22}, {1, 1, 2004, 0}},
        {{2007, 2, 17}, {1, 1, 2007, 0}},   {{2008, 2, 7}, {1, 1, 2008, 0}},
        {{2009, 1, 26}, {1, 1, 2009, 0}},   {{2010, 2, 14}, {1, 1, 2010, 0}},
        {{2011, 2, 3}, {1, 1, 2011, 0}},    {{2012, 1, 23}, {1, 1, 2012, 0}},
        {{2013, 2, 10}, {1, 1, 2013, 0}},   {{2014, 1, 31}, {1, 1, 2014, 0}},
        {{2015, 2, 19}, {1, 1, 2015, 0}},   {{2016, 2, 8}, {1, 1, 2016, 0}},
        {{2017, 1, 28}, {1, 1, 2017, 0}},   {{2018, 2, 16}, {1, 1, 2018, 0}},
        {{2019, 2, 5}, {1, 1, 2019, 0}},    {{2020, 1, 25}, {1, 1, 2020, 0}},
        {{2021, 2, 12}, {1, 1, 2021, 0}},   {{2022, 2, 1}, {1, 1, 2022, 0}},
        {{2023, 1, 22}, {1, 1, 2023, 0}},   {{2024, 2, 10}, {1, 1, 2024, 0}},
        {{2025, 1, 29}, {1, 1, 2025, 0}},   {{2006, 8, 24}, {1, 7, 2006, 1}},
        {{2006, 7, 25}, {1, 7, 2006, 0}},   {{2006, 9, 21}, {29, 7, 2006, 1}},
        {{2005, 2, 8}, {30, 12, 2004, 0}},  {{2005, 12, 1}, {1, 11, 2005, 0}},
        {{2005, 12, 31}, {1, 12, 2005, 0}}, {{2006, 1, 28}, {29, 12, 2005, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.solar.year << "-" << c.solar.month << "-" << c.solar.day);
        ExpectLunar(LunarCalendar::SolarToLunar(DateTime(c.solar.year, c.solar.month, c.solar.day)), c.lunar);
        auto solar =
            LunarCalendar::FindSolar(LunarDate(c.lunar.year, c.lunar.month, c.lunar.day, c.lunar.leap));
        ASSERT_TRUE(solar.has_value());
        ExpectDate(*solar, c.solar);
    }
}

TEST_P(LunarConversionTest, TimeAndWeekdayCarryAcross) {
    LunarDate lunar = LunarCalendar::SolarToLunar(DateTime(2005, 3, 5, 8, 7, 6));
    // Weekdays count from 0 for Sunday: 5 March 2005 was a Saturday and 29 January 2006 a Sunday.
    EXPECT_EQ(lunar.Weekday(), 6);
    EXPECT_EQ(lunar.Hour(), 8);
    EXPECT_EQ(lunar.Minute(), 7);
    EXPECT_EQ(lunar.Second(), 6);
    EXPECT_EQ(LunarCalendar::SolarToLunar(DateTime(2006, 1, 29)).Weekday(), 0);

    // The long constructor takes weekday, hour, minute, second and leap after the day, so this is
    // Thursday (4), 21:30:15, in leap month 7.
    DateTime solar = LunarCalendar::LunarToSolar(LunarDate(2006, 7, 1, 4, 21, 30, 15, 1));
    EXPECT_EQ(solar, DateTime(2006, 8, 24, 21, 30, 15));
}

// The weekday is the one DateTime gives, across the change of calendars in
// 1582 and for dates held out of range.
TEST_P(LunarConversionTest, WeekdayIsTheDatesOwnOnEveryDay) {
    for (DateTime date(1570, 1, 1); date.Year() <= 2200; date.NextDay()) {
        ASSERT_EQ(LunarCalendar::SolarToLunar(date).Weekday(), date.Weekday(true))
            << date.Year() << "-" << date.Month() << "-" << date.Day();
    }
    // These hold 31 February, month 14 and day 0, none of which is a real date. The conversion has
    // to pass on whatever weekday DateTime derives from such fields.
    for (const DateTime& date :
         {DateTime::Unchecked(2005, 2, 31, 0, 0, 0), DateTime::Unchecked(2005, 14, 3, 0, 0, 0),
          DateTime::Unchecked(2005, 3, 0, 0, 0, 0)}) {
        EXPECT_EQ(LunarCalendar::SolarToLunar(date).Weekday(), date.Weekday(true))
            << date.Year() << "-" << date.Month() << "-" << date.Day();
    }
}

TEST_P(LunarConversionTest, MissingLeapMonthGivesNow) {
    // 2005 has no leap month, so leap month 3 cannot be found. FindSolar reports that with an
    // empty result, while LunarToSolar falls back to the current time; fixing the clock makes that
    // fallback exact.
    LocalClock::SetSource([] { return LocalTime{2010, 10, 10, 10, 10, 10}; });
    EXPECT_FALSE(LunarCalendar::FindSolar(LunarDate(2005, 3, 1, 1)).has_value());
    EXPECT_EQ(LunarCalendar::LunarToSolar(LunarDate(2005, 3, 1, 1)), DateTime(2010, 10, 10, 10, 10, 10));
}

TEST_P(LunarConversionTest, DayBeyondTheMonthRollsIntoTheNext) {
    // Lunar month 12 of 2004 has 30 days, month 1 of 2005 has 29.
    ExpectDate(LunarCalendar::LunarToSolar(LunarDate(2004, 12, 30, 0)), {2005, 2, 8});
    // The result is counted from the first day of the month without a check of its length. Month 1
    // began on 9 February, and 29 days later is 10 March, which converts back as day 1 of month 2.
    ExpectDate(LunarCalendar::LunarToSolar(LunarDate(2005, 1, 30, 0)), {2005, 3, 10});
    ExpectLunar(LunarCalendar::SolarToLunar(DateTime(2005, 3, 10)), {1, 2, 2005, 0});
}

TEST_F(LunarCalendarTest, LunarDateResetsMonthAndDay) {
    // A month outside 1 to 12 and a day outside 1 to 30 each become 1, while year and leap flag
    // stay as given. The default constructor is exempt and leaves zeros.
    ExpectLunar(LunarDate(2005, 13, 31, 0), {1, 1, 2005, 0});
    ExpectLunar(LunarDate(2005, 0, 0, 1), {1, 1, 2005, 1});
    ExpectLunar(LunarDate(2005, 12, 30, 0), {30, 12, 2005, 0});
    ExpectLunar(LunarDate(), {0, 0, 0, 0});
}

// Every day of two centuries converts to lunar and back to itself, and the
// cached tables give the answers that fresh ones give.
TEST_P(LunarConversionTest, EveryDayRoundTripsAndCachingChangesNothing) {
    for (DateTime date(1900, 1, 1); date.Year() <= 2100; date.NextDay()) {
        // Must be set on every pass, since the check further down switches caching off on every
        // fifth day of the month.
        LunarCalendar::SetYearTableCaching(true);
        LunarDate cached = LunarCalendar::SolarToLunar(date);
        auto back = LunarCalendar::FindSolar(cached);
        ASSERT_TRUE(back.has_value());
        ASSERT_EQ(*back, date) << cached.Day() << "-" << cached.Month() << "-" << cached.Year();
        ASSERT_GE(cached.Day(), 1);
        ASSERT_LE(cached.Day(), 30);
        if (date.Day() % 5 == 0) {
            LunarCalendar::SetYearTableCaching(false);
            ASSERT_EQ(LunarCalendar::SolarToLunar(date), cached) << date.Year() << "-" << date.Month();
        }
    }
}

// The conversions as plainly written: the year tables built afresh by
// LunarYearTable, a walk back over the months, a search from the first.
class PlainConversion {
  public:
    // Works at local midnight of the date, then copies weekday and time from the input.
    LunarDate SolarToLunar(const DateTime& date) {
        std::int32_t year = date.Year();
        const double x = LunarCalendar::LocalJulianDay(date.Day(), date.Month(), date.Year());
        // The last entry starts month 11 of this same year, so dates from there on belong to the
        // next year's table. 31 December 2005 is past 1 December 2005 and is looked up in the
        // table for 2006.
        if (x >= Table(year).Last().localMidnight) {
            year = Saturated(std::int64_t{year} + 1);
        }
        const YearTable& table = Table(year);
        int index = table.count - 1;
        // Going backwards picks the last entry in the table that starts on or before the date,
        // which settles the choice even when entries are out of order. It stops at index 0 even if
        // that entry starts later than the date.
        while (index > 0 && table[index].localMidnight > x) {
            --index;
        }
        const YearTable::Entry& entry = table[index];
        const auto day = static_cast<std::int32_t>(std::trunc(x - entry.localMidnight)) + 1;
        // Months 11 and 12 at the front of a table belong to the lunar year before it. 31 December
        // 2005 is found as month 12 in the table for 2006 and so gets year 2005.
        return LunarDate(entry.lunarMonth >= 11 ? Saturated(std::int64_t{year} - 1) : year, entry.lunarMonth,
                         day, date.Weekday(true), date.Hour(), date.Minute(), date.Second(), entry.leap);
    }

    std::optional<DateTime> LunarToSolar(const LunarDate& lunar) {
        // The reverse of the year rule above: months 11 and 12 of 2005 stand at the front of the
        // table for 2006.
        const YearTable& table =
            Table(lunar.Month() >= 11 ? Saturated(std::int64_t{lunar.Year()} + 1) : lunar.Year());
        // Month 11 stands at both ends of a table. Searching from the front finds the one that
        // belongs to the requested lunar year.
        for (int i = 0; i < table.count; ++i) {
            if (table[i].lunarMonth == lunar.Month() && table[i].leap == lunar.Leap()) {
                DateTime date =
                    LunarCalendar::DateFromLocalJulianDay(table[i].localMidnight + lunar.Day() - 1);
                // The computed date carries no useful time of day, so the time is taken from the
                // lunar date.
                return DateTime(date.Year(), date.Month(), date.Day(), lunar.Hour(), lunar.Minute(),
                                lunar.Second());
            }
        }
        return std::nullopt;
    }

  private:
    // Years stop at the ends of int32.
    static std::int32_t Saturated(std::int64_t year) {
        // Callers widen to 64 bits before adding or subtracting 1, so the step past INT32_MAX or
        // INT32_MIN is a defined value here and is then clamped.
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(year, INT32_MIN, INT32_MAX));
    }

    // Builds each year's table once. Adding to a std::map does not move its other elements, so
    // references returned earlier stay valid.
    const YearTable& Table(std::int32_t year) {
        auto found = tables_.find(year);
        if (found == tables_.end()) {
            found = tables_.emplace(year, LunarCalendar::LunarYearTable(year)).first;
        }
        return found->second;
    }

    // Keyed by year alone, so the time zone must not change during the life of one
    // PlainConversion.
    std::map<std::int32_t, YearTable> tables_;
};

struct Conversions {
    LunarDate cached;
    LunarDate afresh;
    std::optional<DateTime> cachedBack;
    std::optional<DateTime> afreshBack;
};

// Runs both directions with caching on and then off, and leaves caching on. The two arguments are
// independent: lunar need not be the conversion of date.
Conversions ConvertBothWays(const DateTime& date, const LunarDate& lunar) {
    Conversions result;
    LunarCalendar::SetYearTableCaching(true);
    result.cached = LunarCalendar::SolarToLunar(date);
    result.cachedBack = LunarCalendar::FindSolar(lunar);
    LunarCalendar::SetYearTableCaching(false);
    result.afresh = LunarCalendar::SolarToLunar(date);
    result.afreshBack = LunarCalendar::FindSolar(lunar);
    LunarCalendar::SetYearTableCaching(true);
    return result;
}

// Each way of converting (the cache of days, the cached tables, the tables
// built in part without the cache) gives what the plain conversion gives,
// for every day of two centuries and back, and for every lunar month of them
// with and without the leap flag, on its first day and its last two.
TEST_P(LunarConversionTest, EveryDayConvertsAsThePlainAlgorithmDoes) {
    PlainConversion plain;
    // An odd time of day shows whether hour, minute and second survive both directions.
    for (DateTime date(1900, 1, 1, 13, 14, 15); date.Year() <= 2100; date.NextDay()) {
        const LunarDate expected = plain.SolarToLunar(date);
        const std::optional<DateTime> expectedBack = plain.LunarToSolar(expected);
        const Conversions got = ConvertBothWays(date, expected);
        ASSERT_EQ(got.cached, expected) << date.Year() << "-" << date.Month() << "-" << date.Day();
        ASSERT_EQ(got.afresh, expected) << date.Year() << "-" << date.Month() << "-" << date.Day();
        ASSERT_TRUE(expectedBack.has_value());
        ASSERT_EQ(got.cachedBack, expectedBack) << expected.Day() << "-" << expected.Month() << "-"
                                                << expected.Year() << " leap " << expected.Leap();
        ASSERT_EQ(got.afreshBack, expectedBack) << expected.Day() << "-" << expected.Month() << "-"
                                                << expected.Year() << " leap " << expected.Leap();
    }
    int leapMonthsFound = 0;
    for (std::int32_t year = 1900; year <= 2100; ++year) {
        for (std::int32_t month = 1; month <= 12; ++month) {
            for (std::int32_t leap : {0, 1}) {
                for (std::int32_t day : {1, 29, 30}) {
                    const LunarDate lunar(year, month, day, 3, 4, 5, 6, leap);
                    const std::optional<DateTime> expected = plain.LunarToSolar(lunar);
                    // Only a leap flag on a month that is not leap that year finds nothing.
                    ASSERT_TRUE(expected.has_value() || leap == 1);
                    // Counts the leap months that were found, so that the test cannot pass merely
                    // because every leap lookup came back empty.
                    leapMonthsFound += expected.has_value() && leap == 1 ? 1 : 0;
                    // The solar date only fills the first argument here; just the two results for
                    // the lunar date are compared.
                    const Conversions got = ConvertBothWays(DateTime(year, month, 1), lunar);
                    ASSERT_EQ(got.cachedBack, expected)
                        << day << "-" << month << "-" << year << " leap " << leap;
                    ASSERT_EQ(got.afreshBack, expected)
                        << day << "-" << month << "-" << year << " leap " << leap;
                }
            }
        }
    }
    EXPECT_GT(leapMonthsFound, 0);
}

// Far from the present the new moons of the tables need not come in order,
// and dates may be held out of range; the conversions still agree.
TEST_F(LunarCalendarTest, FarYearsAndUncheckedDatesConvertAsThePlainAlgorithmDoes) {
    PlainConversion plain;
    std::vector<DateTime> dates;
    // Takes in both ends of int32, where the year before or after cannot be represented, and years
    // on either side of the 1582 change.
    const std::int32_t years[] = {INT32_MIN, -100000, -4713,  -1,      0,        1,    1000,
                                  1581,      1582,    1583,   1599,    1600,     2599, 2600,
                                  3000,      10000,   100000, 1000000, INT32_MAX};
    int unorderedTables = 0;
    for (std::int32_t year : years) {
        const YearTable table = LunarCalendar::LunarYearTable(year);
        for (int i = 1; i < table.count; ++i) {
            // Written as a negated "less than", so two months with the same start count as
            // unordered too. The break counts a table once.
            if (!(table[i - 1].localMidnight < table[i].localMidnight)) {
                ++unorderedTables;
                break;
            }
        }
        for (std::int32_t month = 1; month <= 12; ++month) {
            for (std::int32_t day : {1, 11, 21, 28}) {
                dates.emplace_back(year, month, day);
            }
        }
        dates.push_back(DateTime::Unchecked(year, 2, 31, 25, 61, 61));
        dates.push_back(DateTime::Unchecked(year, 12, 60, 0, 0, 0));
        dates.push_back(DateTime::Unchecked(year, 3, 0, 0, 0, 0));
    }
    for (const DateTime& date : dates) {
        SCOPED_TRACE(testing::Message() << date.Year() << "-" << date.Month() << "-" << date.Day());
        const LunarDate expected = plain.SolarToLunar(date);
        const Conversions got = ConvertBothWays(date, expected);
        EXPECT_EQ(got.cached, expected);
        EXPECT_EQ(got.afresh, expected);
        // Compared as optionals, so an empty result from the plain conversion must be matched by
        // an empty one.
        EXPECT_EQ(got.cachedBack, plain.LunarToSolar(expected));
        EXPECT_EQ(got.afreshBack, plain.LunarToSolar(expected));
    }
    // Makes sure that the chosen years really include tables out of order, without which the
    // hardest case would go untested.
    EXPECT_GT(unorderedTables, 0);
}

// Without the cache, the month holding a date is found from about two new
// moons wherever every year table starts each month after the one before.
TEST_F(LunarCalendarTest, YearTablesAreOrderedWhereTheSearchAssumesIt) {
    // Both loops include their upper bounds, so the whole range declared by LazyYearTable is
    // covered. Widening those constants widens this test with them.
    for (std::int32_t zone = LazyYearTable::kOrderedFirstTimeZone;
         zone <= LazyYearTable::kOrderedLastTimeZone; ++zone) {
        LunarCalendar::SetTimeZone(zone);
        for (std::int32_t year = LazyYearTable::kOrderedFirstYear; year <= LazyYearTable::kOrderedLastYear;
             ++year) {
            const YearTable table = LunarCalendar::LunarYearTable(year);
            for (int i = 1; i < table.count; ++i) {
                ASSERT_LT(table[i - 1].localMidnight, table[i].localMidnight)
                    << "year " << year << " zone " << zone << " month " << i;
            }
        }
    }
}

TEST_P(LunarConversionTest, TimeZoneMovesNewMoonsAndKeysTheCache) {
    ExpectLunar(LunarCalendar::SolarToLunar(DateTime(1985, 1, 21)), {1, 1, 1985, 0});
    LunarCalendar::SetTimeZone(8);
    EXPECT_EQ(LunarCalendar::TimeZone(), 8);
    // One hour of zone moves New Year 1985 by a whole lunar month: 21 January is day 1 of month 1
    // at zone 7 but day 1 of month 12 of 1984 at zone 8. Asking for the same date again after each
    // change would expose an answer kept from the other zone.
    ExpectLunar(LunarCalendar::SolarToLunar(DateTime(1985, 2, 20)), {1, 1, 1985, 0});
    ExpectLunar(LunarCalendar::SolarToLunar(DateTime(1985, 1, 21)), {1, 12, 1984, 0});
    LunarCalendar::SetTimeZone(7);
    ExpectLunar(LunarCalendar::SolarToLunar(DateTime(1985, 1, 21)), {1, 1, 1985, 0});
}

TEST_F(LunarCalendarTest, ExtremeYearsStayDefined) {
    const std::int32_t years[] = {1, 1582, 1583, -4000, 100000, INT32_MAX, INT32_MIN};
    for (std::int32_t year : years) {
        SCOPED_TRACE(year);
        YearTable table = LunarCalendar::LunarYearTable(year);
        EXPECT_TRUE(table.count == 13 || table.count == 14);
        LunarDate lunar = LunarCalendar::SolarToLunar(DateTime(year, 6, 15));
        EXPECT_GE(lunar.Month(), 1);
        EXPECT_LE(lunar.Month(), 12);
        // The result is dropped on purpose, as such years may have no exact date to return. The
        // call only has to complete.
        LunarCalendar::LunarToSolar(lunar);
    }
}

// Uses no fixture, so it calls ResetDateSettings itself, after moving each setting away from its
// default.
TEST(DateSettings, AFreshStateIsTheDefaults) {
    LunarCalendar::SetTimeZone(9);
    LunarCalendar::SetYearTableCaching(false);
    LunarCalendar::SetBuiltInYearTables(false);
    LocalClock::SetSource([] { return LocalTime{2001, 2, 3, 4, 5, 6}; });
    EXPECT_EQ(LocalClock::Now().year, 2001);
    ResetDateSettings();
    EXPECT_EQ(LunarCalendar::TimeZone(), 7);
    EXPECT_TRUE(Dates().yearTableCaching);
    EXPECT_TRUE(Dates().builtInYearTables);
    EXPECT_EQ(Dates().localTimeSource, nullptr);
    // With no source set, the time comes from the real clock, so this assumes only that the
    // machine's date is not in 2001.
    EXPECT_NE(LocalClock::Now().year, 2001);
}

} // namespace
} // namespace quillet
