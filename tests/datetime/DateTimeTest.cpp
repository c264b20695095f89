/*
 * Pins down the calendar arithmetic of DateTime with tables of cases: weekdays, the treatment of
 * fields out of range, comparison, stepping, day differences and reading the clock. The Gregorian
 * rules are carried back without a gap through 1582 and across a year 0, which is a leap year.
 * Construction, Set and Normalise treat bad fields differently, so many cases depend on which of
 * them made the date. The clock tests replace shared time sources, and the other tests give their
 * dates explicitly.
 */
#include "quillet/datetime/DateTime.h"

#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/EventLoop.h"
#include "quillet/datetime/LocalClock.h"

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>

namespace quillet {
namespace {

// The zero defaults let a case give a date alone, or be left partly filled.
struct Fields {
    std::int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Compares field by field, so a failure names the field that is wrong, where a single equality
// would not.
void ExpectFields(const DateTime& date, const Fields& expected) {
    EXPECT_EQ(date.Year(), expected.year);
    EXPECT_EQ(date.Month(), expected.month);
    EXPECT_EQ(date.Day(), expected.day);
    EXPECT_EQ(date.Hour(), expected.hour);
    EXPECT_EQ(date.Minute(), expected.minute);
    EXPECT_EQ(date.Second(), expected.second);
}

TEST(DateTimeWeekday, KnownDates) {
    struct Case {
        Fields date;
        std::int32_t mondayFirst{};
        std::int32_t sundayFirst{};
    };
    // Monday-first numbering runs from 1 to 7 and Sunday-first from 0 to 6, so the two differ only
    // on Sundays, as on 2004-02-29 with 7 and 0. The dates around the end of February in 1900,
    // 2000 and 2004 test the century rule for leap years.
    const Case cases[] = {
        {{2004, 2, 29}, 7, 0}, {{2004, 3, 1}, 1, 1},   {{2004, 1, 1}, 4, 4},   {{2000, 1, 1}, 6, 6},
        {{2000, 2, 29}, 2, 2}, {{2000, 3, 1}, 3, 3},   {{1899, 12, 31}, 7, 0}, {{1900, 1, 1}, 1, 1},
        {{1900, 2, 28}, 3, 3}, {{1900, 3, 1}, 4, 4},   {{1582, 10, 15}, 5, 5}, {{1, 1, 1}, 1, 1},
        {{2100, 3, 1}, 1, 1},  {{9999, 12, 31}, 5, 5}, {{0, 12, 31}, 7, 0},    {{-1, 1, 1}, 5, 5},
        {{2005, 3, 5}, 6, 6},  {{1970, 1, 1}, 4, 4},
    };
    for (const Case& c : cases) {
        DateTime date(c.date.year, c.date.month, c.date.day);
        SCOPED_TRACE(testing::Message() << c.date.year << "-" << c.date.month << "-" << c.date.day);
        EXPECT_EQ(date.Weekday(), c.mondayFirst);
        EXPECT_EQ(date.Weekday(true), c.sundayFirst);
    }
}

// Every day's weekday follows the previous day's, which pins the month-key
// method against the day count over many centuries and across year 0.
TEST(DateTimeWeekday, AdvancesByOneEachDay) {
    DateTime date(-800, 1, 1);
    std::int32_t previous = date.Weekday();
    while (date.Year() < 4001) {
        date.NextDay();
        std::int32_t weekday = date.Weekday();
        // The remainder wraps the week: 6 gives 7, and 7 gives 1. Stopping at the first mismatch
        // avoids a failure for every later day.
        ASSERT_EQ(weekday, previous % 7 + 1) << date.Year() << "-" << date.Month() << "-" << date.Day();
        previous = weekday;
    }
}

TEST(DateTimeWeekday, Names) {
    EXPECT_EQ(DateTime(2005, 3, 5).WeekdayName(), u"Sat");
    EXPECT_EQ(DateTime(2004, 2, 29).WeekdayName(), u"Sun");
    EXPECT_EQ(DateTime(2004, 3, 1).WeekdayName(), u"Mon");
}

// The constructor puts a field that is out of range back to its lowest value, while Set moves it
// to the nearest valid one. April 31 becomes April 1 in the first case and April 30 in the second.
// The year is not limited by either, so -7 stays.
TEST(DateTimeRanges, ResetConstructionAgainstClampingSet) {
    struct Case {
        Fields input;
        Fields reset;
        Fields clamped;
    };
    // The month is settled before the day is judged: with month 13 and day 31, the reset gives
    // January, which has a day 31, so the day stays.
    const Case cases[] = {
        {{2005, 4, 31, 10, 0, 0}, {2005, 4, 1, 10, 0, 0}, {2005, 4, 30, 10, 0, 0}},
        {{1900, 2, 29, 0, 0, 0}, {1900, 2, 1, 0, 0, 0}, {1900, 2, 28, 0, 0, 0}},
        {{2000, 2, 29, 0, 0, 0}, {2000, 2, 29, 0, 0, 0}, {2000, 2, 29, 0, 0, 0}},
        {{2004, 2, 30, 0, 0, 0}, {2004, 2, 1, 0, 0, 0}, {2004, 2, 29, 0, 0, 0}},
        {{2005, 13, 31, 0, 0, 0}, {2005, 1, 31, 0, 0, 0}, {2005, 12, 31, 0, 0, 0}},
        {{2005, 0, 0, 0, 0, 0}, {2005, 1, 1, 0, 0, 0}, {2005, 1, 1, 0, 0, 0}},
        {{2005, 6, 15, 24, 60, 60}, {2005, 6, 15, 0, 0, 0}, {2005, 6, 15, 23, 59, 59}},
        {{2005, 6, 15, -1, -1, -1}, {2005, 6, 15, 0, 0, 0}, {2005, 6, 15, 0, 0, 0}},
        {{-7, 6, 15, 1, 2, 3}, {-7, 6, 15, 1, 2, 3}, {-7, 6, 15, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        const Fields& in = c.input;
        SCOPED_TRACE(testing::Message() << in.year << "-" << in.month << "-" << in.day << " " << in.hour
                                        << ":" << in.minute << ":" << in.second);
        ExpectFields(DateTime(in.year, in.month, in.day, in.hour, in.minute, in.second), c.reset);
        // No case uses the year 1999, so a Set that failed to store the year would show.
        DateTime clamped(1999, 1, 1);
        clamped.Set(in.year, in.month, in.day, in.hour, in.minute, in.second);
        ExpectFields(clamped, c.clamped);
    }
}

// Normalise clamps in place and answers true when the result differs from what the constructor
// would have made. Hour 25 becomes 23 where the constructor gives 0, so the answer is true; hour
// -5 becomes 0 both ways, so it is false. Years below 1 are raised to 1, which the constructor
// does not do, so that counts as a difference.
TEST(DateTimeRanges, NormaliseAnswersWhetherItDiffersFromReset) {
    struct Case {
        Fields input;
        Fields normalised;
        bool answer{};
    };
    // The year is settled before the day: year 0 has a February 29, but once it is raised to year
    // 1 the day has to drop to 28.
    const Case cases[] = {
        {{2005, 6, 15, 25, 0, 0}, {2005, 6, 15, 23, 0, 0}, true},
        {{2005, 6, 15, -5, 0, 0}, {2005, 6, 15, 0, 0, 0}, false},
        {{2005, 6, 15, 8, 75, 0}, {2005, 6, 15, 8, 59, 0}, true},
        {{2005, 6, 15, 8, 0, -2}, {2005, 6, 15, 8, 0, 0}, false},
        {{2005, 13, 15, 0, 0, 0}, {2005, 12, 15, 0, 0, 0}, true},
        {{2005, 0, 15, 0, 0, 0}, {2005, 1, 15, 0, 0, 0}, false},
        {{2005, 4, 31, 0, 0, 0}, {2005, 4, 30, 0, 0, 0}, true},
        {{2005, 4, 0, 0, 0, 0}, {2005, 4, 1, 0, 0, 0}, false},
        {{0, 6, 15, 0, 0, 0}, {1, 6, 15, 0, 0, 0}, true},
        {{0, 2, 29, 0, 0, 0}, {1, 2, 28, 0, 0, 0}, true},
        {{2005, 6, 15, 8, 7, 6}, {2005, 6, 15, 8, 7, 6}, false},
    };
    for (const Case& c : cases) {
        const Fields& in = c.input;
        SCOPED_TRACE(testing::Message() << in.year << "-" << in.month << "-" << in.day << " " << in.hour
                                        << ":" << in.minute << ":" << in.second);
        // Unchecked keeps the fields as given; the ordinary constructor would reset them before
        // Normalise saw them.
        DateTime date = DateTime::Unchecked(in.year, in.month, in.day, in.hour, in.minute, in.second);
        EXPECT_EQ(date.Normalise(), c.answer);
        ExpectFields(date, c.normalised);
    }
}

TEST(DateTimeCompare, LaterThanAndEquality) {
    // January has the later hour on purpose, so a comparison that looked at the time before the
    // date would fail.
    DateTime january(2005, 1, 5, 10, 0, 0);
    DateTime march(2005, 3, 5, 8, 0, 0);
    EXPECT_FALSE(january.IsLaterThan(march));
    EXPECT_TRUE(march.IsLaterThan(january));
    // The comparison is strict: an equal moment is not later.
    EXPECT_FALSE(march.IsLaterThan(DateTime(2005, 3, 5, 8, 0, 0)));
    EXPECT_TRUE(DateTime(2005, 3, 5, 8, 0, 1).IsLaterThan(march));
    EXPECT_TRUE(DateTime(2006, 1, 1).IsLaterThan(DateTime(2005, 12, 31, 23, 59, 59)));
    EXPECT_EQ(march, DateTime(2005, 3, 5, 8, 0, 0));
    EXPECT_NE(march, DateTime(2005, 3, 5, 8, 0, 1));
}

TEST(DateTimeSteps, NextAndPreviousDayRollOver) {
    struct Case {
        Fields before;
        Fields after;
    };
    // The time of day is carried along unchanged. October 4, 1582 is followed by October 5, as no
    // days are skipped at the calendar reform.
    const Case cases[] = {
        {{2005, 12, 31, 23, 59, 59}, {2006, 1, 1, 23, 59, 59}},
        {{2004, 2, 28, 7, 0, 0}, {2004, 2, 29, 7, 0, 0}},
        {{2005, 2, 28, 7, 0, 0}, {2005, 3, 1, 7, 0, 0}},
        {{1900, 2, 28, 0, 0, 0}, {1900, 3, 1, 0, 0, 0}},
        {{2005, 4, 30, 12, 0, 0}, {2005, 5, 1, 12, 0, 0}},
        {{0, 12, 31, 0, 0, 0}, {1, 1, 1, 0, 0, 0}},
        {{1582, 10, 4, 0, 0, 0}, {1582, 10, 5, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Fields& b = c.before;
        const Fields& a = c.after;
        SCOPED_TRACE(testing::Message() << b.year << "-" << b.month << "-" << b.day);
        DateTime date(b.year, b.month, b.day, b.hour, b.minute, b.second);
        date.NextDay();
        ExpectFields(date, a);
        // The same object steps back, so each case also shows that PreviousDay undoes NextDay
        // across the same boundary.
        date.PreviousDay();
        ExpectFields(date, b);
    }
}

// Each case runs twice, once adding the count and once subtracting its negative, and both must
// reach the same end.
TEST(DateTimeSteps, AddAndSubtract) {
    enum class Unit { Days, Hours, Minutes, Seconds };
    struct Case {
        Fields start;
        Unit unit{};
        std::int32_t count{};
        Fields end;
    };
    // The 100 years from 2000 hold 25 leap days, so 36524 days fall one short of 2100. Those from
    // 1900 hold 24, so the same count back lands exactly on January 1. The last case crosses
    // February 29 of year 0, which is why it needs 366 + 365 days.
    const Case cases[] = {
        {{2005, 12, 31, 23, 0, 0}, Unit::Seconds, 23 * 3600 + 59 * 60 + 59, {2006, 1, 1, 22, 59, 59}},
        {{2006, 1, 1, 0, 0, 0}, Unit::Seconds, -1, {2005, 12, 31, 23, 59, 59}},
        {{2005, 12, 31, 23, 0, 0}, Unit::Hours, 1, {2006, 1, 1, 0, 0, 0}},
        {{2004, 3, 1, 0, 30, 0}, Unit::Minutes, -31, {2004, 2, 29, 23, 59, 0}},
        {{2005, 3, 1, 10, 0, 0}, Unit::Hours, -24 * 365, {2004, 3, 1, 10, 0, 0}},
        {{2000, 1, 1, 6, 0, 0}, Unit::Days, 36524, {2099, 12, 31, 6, 0, 0}},
        {{2000, 1, 1, 6, 0, 0}, Unit::Days, -36524, {1900, 1, 1, 6, 0, 0}},
        {{1970, 1, 1, 0, 0, 0}, Unit::Seconds, INT32_MAX, {2038, 1, 19, 3, 14, 7}},
        {{1970, 1, 1, 0, 0, 0}, Unit::Seconds, INT32_MIN, {1901, 12, 13, 20, 45, 52}},
        {{1970, 1, 1, 0, 0, 0}, Unit::Days, INT32_MAX, {5881580, 7, 11, 0, 0, 0}},
        {{1, 1, 1, 0, 0, 0}, Unit::Days, -1, {0, 12, 31, 0, 0, 0}},
        {{1, 3, 1, 0, 0, 0}, Unit::Days, -366 - 365, {-1, 3, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Fields& s = c.start;
        SCOPED_TRACE(testing::Message() << s.year << "-" << s.month << "-" << s.day << " by " << c.count);
        DateTime added(s.year, s.month, s.day, s.hour, s.minute, s.second);
        DateTime subtracted = added;
        switch (c.unit) {
        case Unit::Days:
            added.AddDays(c.count);
            subtracted.SubtractDays(-c.count);
            break;
        case Unit::Hours:
            added.AddHours(c.count);
            subtracted.SubtractHours(-c.count);
            break;
        case Unit::Minutes:
            added.AddMinutes(c.count);
            subtracted.SubtractMinutes(-c.count);
            break;
        case Unit::Seconds:
            added.AddSeconds(c.count);
            // INT32_MIN has no positive counterpart in 32 bits, so negating it would overflow. Its
            // size is subtracted in two steps instead, INT32_MAX and then 1.
            if (c.count != INT32_MIN) {
                subtracted.SubtractSeconds(-c.count);
            } else {
                subtracted.SubtractSeconds(INT32_MAX);
                subtracted.SubtractSeconds(1);
            }
            break;
        }
        ExpectFields(added, c.end);
        ExpectFields(subtracted, c.end);
    }
}

// The count must not be negated in 32 bits inside the method. The right answer is 2147483648
// seconds forward, one second past the 03:14:07 reached with INT32_MAX.
TEST(DateTimeSteps, SubtractingTheSmallestCountMovesForward) {
    DateTime date(1970, 1, 1);
    date.SubtractSeconds(INT32_MIN);
    ExpectFields(date, {2038, 1, 19, 3, 14, 8});
}

// A move past the last or first representable year stops at the outermost second of that year
// instead of wrapping round, so the time of day changes as well.
TEST(DateTimeSteps, StopsAtTheEndsOfTheYearRange) {
    DateTime last(INT32_MAX, 12, 1);
    last.AddDays(INT32_MAX);
    ExpectFields(last, {INT32_MAX, 12, 31, 23, 59, 59});
    DateTime first(INT32_MIN, 2, 1);
    first.SubtractDays(INT32_MAX);
    ExpectFields(first, {INT32_MIN, 1, 1, 0, 0, 0});
}

// The fields are clamped before the move: April 31 at 25:00 counts as April 30 at 23:00, and one
// second is then added. Carrying the excess over would have given a date in May.
TEST(DateTimeSteps, UncheckedFieldsMoveAsIfClamped) {
    DateTime date = DateTime::Unchecked(2005, 4, 31, 25, 0, 0);
    date.AddSeconds(1);
    ExpectFields(date, {2005, 4, 30, 23, 0, 1});
}

// The result is positive when the object is the later date, and the time of day plays no part:
// from 23:59:59 to the next midnight is a whole day.
TEST(DateTimeDaysBetween, SignedCalendarDays) {
    struct Case {
        Fields self;
        Fields other;
        // The full span of years is about 1.57 million million days, far beyond 32 bits.
        std::int64_t days{};
    };
    const Case cases[] = {
        {{2005, 3, 1, 0, 0, 0}, {2005, 2, 28, 23, 59, 59}, 1},
        {{2004, 1, 1, 0, 0, 0}, {2005, 1, 1, 0, 0, 0}, -366},
        {{2005, 3, 5, 8, 0, 0}, {2005, 1, 5, 10, 0, 0}, 59},
        {{2005, 3, 5, 0, 0, 0}, {2005, 3, 5, 23, 0, 0}, 0},
        {{2000, 1, 1, 0, 0, 0}, {1900, 1, 1, 0, 0, 0}, 36524},
        {{1970, 1, 1, 0, 0, 0}, {1, 1, 1, 0, 0, 0}, 719162},
        {{1582, 10, 15, 0, 0, 0}, {1582, 10, 4, 0, 0, 0}, 11},
        {{INT32_MAX, 12, 31, 0, 0, 0}, {INT32_MIN, 1, 1, 0, 0, 0}, 1568704592609LL},
    };
    for (const Case& c : cases) {
        DateTime self(c.self.year, c.self.month, c.self.day, c.self.hour, c.self.minute, c.self.second);
        DateTime other(c.other.year, c.other.month, c.other.day, c.other.hour, c.other.minute,
                       c.other.second);
        SCOPED_TRACE(testing::Message() << c.self.year << "-" << c.self.month << "-" << c.self.day);
        EXPECT_EQ(self.DaysBetween(other), c.days);
        // Swapping the two dates must only change the sign, so rounding may not favour one
        // direction.
        EXPECT_EQ(other.DaysBetween(self), -c.days);
    }
}

TEST(DateTimeClock, TakesNowFromTheSourceWithReset) {
    // Clears the source however the test is left, so that the fixed time does not reach later
    // tests.
    struct Restore {
        Restore() = default;
        Restore(const Restore&) = delete;
        Restore& operator=(const Restore&) = delete;
        ~Restore() { LocalClock::SetSource(nullptr); }
    } restore;
    LocalClock::SetSource([] { return LocalTime{2005, 3, 5, 8, 7, 0}; });
    ExpectFields(DateTime(), {2005, 3, 5, 8, 7, 0});
    // A source may report impossible fields. They go through the constructor's reset: day 30 of
    // February becomes 1, hour 24 becomes 0 and second 61 becomes 0, while the valid minute 7
    // stays.
    LocalClock::SetSource([] { return LocalTime{2005, 2, 30, 24, 7, 61}; });
    ExpectFields(DateTime(), {2005, 2, 1, 0, 7, 0});
}

TEST(DateTimeClock, NowIsTheLocalTimeOfTheCurrentDevice) {
    platform::Device device;
    device.MakeCurrent();
    ASSERT_TRUE(device.clock().SetLocalTime({2005, 3, 5, 8, 7, 0}));
    ExpectFields(DateTime(), {2005, 3, 5, 8, 7, 0});
    // The loop runs for 61000 milliseconds of device time, so the clock moves on by one minute and
    // one second.
    device.loop().RunFor(61000);
    ExpectFields(DateTime(), {2005, 3, 5, 8, 8, 1});
}

TEST(DateTimeClock, HostTimeIsInRange) {
    DateTime now;
    DateTime copy = now;
    // A false answer alone is not enough, as Normalise also gives false when it raises a field
    // that is too low. The comparison below shows that nothing changed.
    EXPECT_FALSE(copy.Normalise());
    EXPECT_EQ(copy, now);
}

} // namespace
} // namespace quillet
