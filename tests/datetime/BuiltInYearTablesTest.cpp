#include "quillet/datetime/BuiltInYearTables.h"

#include "quillet/datetime/CompactYearTable.h"
#include "quillet/datetime/DateSettings.h"
#include "quillet/datetime/LunarArithmetic.h"
#include "quillet/datetime/LunarCalendar.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace quillet {
namespace {

class BuiltInYearTablesTest : public testing::Test {
  protected:
    void SetUp() override { LunarCalendar::SetTimeZone(builtInYearTables.timeZone); }
    void TearDown() override { ResetDateSettings(); }
};

// The conversions of dates from 1900 to 2100 read the tables of 1900 to
// 2101 (a date after month 11 of 2100 reads the next year's), in the time
// zone the calendar starts with.
TEST_F(BuiltInYearTablesTest, CoverTheYearsOfTheLunarRangeInTheDefaultZone) {
    EXPECT_EQ(builtInYearTables.timeZone, DateSettings{}.timeZone);
    EXPECT_LE(builtInYearTables.firstYear, 1900);
    EXPECT_GE(builtInYearTables.LastYear(), 2101);
    EXPECT_EQ(builtInYearTables.Find(builtInYearTables.firstYear - 1, builtInYearTables.timeZone), nullptr);
    EXPECT_EQ(builtInYearTables.Find(builtInYearTables.LastYear() + 1, builtInYearTables.timeZone), nullptr);
    EXPECT_EQ(builtInYearTables.Find(2000, builtInYearTables.timeZone + 1), nullptr);
    EXPECT_EQ(builtInYearTables.Find(INT32_MIN, builtInYearTables.timeZone), nullptr);
    EXPECT_EQ(builtInYearTables.Find(INT32_MAX, builtInYearTables.timeZone), nullptr);
}

// Each built-in table is the computed table of its year, and its compact
// form is what the generator would write for it now.
TEST_F(BuiltInYearTablesTest, EveryTableIsTheComputedOne) {
    const std::int32_t zone = builtInYearTables.timeZone;
    for (std::int32_t year = builtInYearTables.firstYear; year <= builtInYearTables.LastYear(); ++year) {
        const CompactYearTable* builtIn = builtInYearTables.Find(year, zone);
        ASSERT_NE(builtIn, nullptr) << year;
        const YearTable computed = LunarCalendar::LunarYearTable(year);
        ASSERT_EQ(builtIn->Expand(zone), computed) << year;
        ASSERT_EQ(CompactYearTable::From(computed, zone), *builtIn) << year;
    }
}

// The month a built-in table finds from a day number is the one the search
// over the months' midnights finds for the day's local midnight, from well
// before the first month to well after the last.
TEST_F(BuiltInYearTablesTest, MonthOfADayIsTheMonthHoldingItsMidnight) {
    const std::int32_t zone = builtInYearTables.timeZone;
    for (const CompactYearTable& table : builtInYearTables.years) {
        const std::int32_t lastDay = table.FirstDay(table.Count() - 1);
        for (std::int64_t day = table.firstDay - 40; day <= lastDay + 40; ++day) {
            const double midnight = (static_cast<double>(day) - 0.5) - zone * lunar::kPerHour;
            const int expected = lunar::MonthHolding(midnight, table.Count(), false,
                                                     [&](int index) { return table.Midnight(index, zone); });
            ASSERT_EQ(table.MonthHoldingDay(day), expected) << table.firstDay << " day " << day;
        }
    }
}

TEST_F(BuiltInYearTablesTest, CompactFormsGiveTheirTablesBackOrAreRefused) {
    // Other zones and years compact as well, leap month or not.
    for (std::int32_t zone : {-5, 0, 8}) {
        LunarCalendar::SetTimeZone(zone);
        for (std::int32_t year : {1600, 1703, 2006, 2399}) {
            const YearTable table = LunarCalendar::LunarYearTable(year);
            const std::optional<CompactYearTable> compact = CompactYearTable::From(table, zone);
            ASSERT_TRUE(compact.has_value()) << year << " zone " << zone;
            EXPECT_EQ(compact->Expand(zone), table) << year << " zone " << zone;
            EXPECT_EQ(compact->Count(), table.count);
        }
    }
    LunarCalendar::SetTimeZone(7);
    const YearTable leapYear = LunarCalendar::LunarYearTable(2006);
    ASSERT_TRUE(leapYear.HasLeapMonth());
    // The midnights are those of the zone the compact form is read in.
    EXPECT_FALSE(CompactYearTable::From(leapYear, 8).has_value());

    std::vector<YearTable> refused;
    YearTable longMonth = leapYear;
    longMonth[5] = YearTable::Entry{
        longMonth[5].day + 1,          longMonth[5].month, longMonth[5].year, longMonth[5].lunarMonth, 0,
        longMonth[5].localMidnight + 1};
    refused.push_back(longMonth);
    YearTable movedLeap = leapYear;
    for (int i = 0; i < movedLeap.count; ++i) {
        movedLeap[i].leap = i == 3 ? 1 : 0;
    }
    refused.push_back(movedLeap);
    YearTable shortYear = leapYear;
    shortYear.count = 12;
    refused.push_back(shortYear);
    // Past 2399 day numbers are no longer each one date and back.
    refused.push_back(LunarCalendar::LunarYearTable(2401));
    refused.push_back(LunarCalendar::LunarYearTable(1582));
    for (const YearTable& table : refused) {
        EXPECT_FALSE(CompactYearTable::From(table, 7).has_value()) << table[0].year << "-" << table[0].month;
    }
}

// The conversions of the dates, or back of the lunar dates, with the
// built-in tables read or not and the cache on or off.
template <typename From, typename Convert>
auto ConvertAll(const std::vector<From>& dates, bool builtIn, bool caching, Convert convert) {
    LunarCalendar::SetBuiltInYearTables(builtIn);
    LunarCalendar::SetYearTableCaching(caching);
    std::vector<decltype(convert(dates[0]))> converted;
    converted.reserve(dates.size());
    for (const From& date : dates) {
        converted.push_back(convert(date));
    }
    ResetDateSettings();
    LunarCalendar::SetTimeZone(builtInYearTables.timeZone);
    return converted;
}

// Every date whose conversion reads a built-in table, and every lunar month
// of those years on its first and last days, converts as with every table
// computed, with the cache and without it.
TEST_F(BuiltInYearTablesTest, ConversionsAreThoseOfTheComputedTables) {
    std::vector<DateTime> dates;
    for (DateTime date(builtInYearTables.firstYear, 1, 1, 1, 2, 3);
         date.Year() <= builtInYearTables.LastYear(); date.NextDay()) {
        dates.push_back(date);
    }
    // Dates held out of range fall before or after the months of the table.
    for (std::int32_t year : {builtInYearTables.firstYear, 2005, builtInYearTables.LastYear()}) {
        dates.push_back(DateTime::Unchecked(year, 2, 31, 25, 61, 61));
        dates.push_back(DateTime::Unchecked(year, 12, 60, 0, 0, 0));
        dates.push_back(DateTime::Unchecked(year, 0, 1, 0, 0, 0));
        dates.push_back(DateTime::Unchecked(year, 14, 3, 0, 0, 0));
        dates.push_back(DateTime::Unchecked(year, 6, -400, 0, 0, 0));
    }
    auto toLunar = [](const DateTime& date) { return LunarCalendar::SolarToLunar(date); };
    const std::vector<LunarDate> expected = ConvertAll(dates, false, false, toLunar);
    for (const bool caching : {false, true}) {
        for (const bool builtIn : {false, true}) {
            const std::vector<LunarDate> got = ConvertAll(dates, builtIn, caching, toLunar);
            for (std::size_t i = 0; i < dates.size(); ++i) {
                ASSERT_EQ(got[i], expected[i])
                    << dates[i].Year() << "-" << dates[i].Month() << "-" << dates[i].Day() << " built-in "
                    << builtIn << " cached " << caching;
            }
        }
    }

    std::vector<LunarDate> lunarDates;
    for (std::int32_t year = builtInYearTables.firstYear - 1; year <= builtInYearTables.LastYear(); ++year) {
        for (std::int32_t month = 1; month <= 12; ++month) {
            for (std::int32_t leap : {0, 1}) {
                for (std::int32_t day : {1, 29, 30}) {
                    lunarDates.emplace_back(year, month, day, 2, 3, 4, 5, leap);
                }
            }
        }
    }
    auto toSolar = [](const LunarDate& lunar) { return LunarCalendar::FindSolar(lunar); };
    const std::vector<std::optional<DateTime>> expectedBack = ConvertAll(lunarDates, false, false, toSolar);
    int leapMonthsFound = 0;
    for (std::size_t i = 0; i < lunarDates.size(); ++i) {
        // Only a leap flag on a month that is not leap that year finds nothing.
        ASSERT_TRUE(expectedBack[i].has_value() || lunarDates[i].Leap() == 1);
        leapMonthsFound += expectedBack[i].has_value() && lunarDates[i].Leap() == 1 ? 1 : 0;
    }
    EXPECT_GT(leapMonthsFound, 0);
    for (const bool caching : {false, true}) {
        for (const bool builtIn : {false, true}) {
            const std::vector<std::optional<DateTime>> got =
                ConvertAll(lunarDates, builtIn, caching, toSolar);
            for (std::size_t i = 0; i < lunarDates.size(); ++i) {
                const LunarDate& lunar = lunarDates[i];
                ASSERT_EQ(got[i], expectedBack[i])
                    << lunar.Day() << "-" << lunar.Month() << "-" << lunar.Year() << " leap " << lunar.Leap()
                    << " built-in " << builtIn << " cached " << caching;
            }
        }
    }
}

} // namespace
} // namespace quillet
