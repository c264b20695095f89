/*
 * Checks a time span held as days, hours, minutes and seconds together with a unit mode that names
 * the largest unit in use: 0 for days, 1 for hours, 2 for minutes, 3 for seconds. Setting amounts,
 * splitting a total again, arithmetic and text all follow that mode, while comparisons use the
 * total in seconds. The tests separate operations that carry between units from those that keep
 * amounts as given.
 */
#include "quillet/datetime/TimeSpan.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace quillet {
namespace {

struct Amounts {
    std::int64_t days, hours, minutes, seconds;
};

void ExpectAmounts(const TimeSpan& span, const Amounts& expected) {
    EXPECT_EQ(span.Days(), expected.days);
    EXPECT_EQ(span.Hours(), expected.hours);
    EXPECT_EQ(span.Minutes(), expected.minutes);
    EXPECT_EQ(span.Seconds(), expected.seconds);
}

TEST(TimeSpanSplit, EachModeTruncatesTowardZero) {
    struct Case {
        std::int64_t total;
        std::uint8_t mode;
        Amounts amounts;
    };
    // 93784 is 86400 + 2 * 3600 + 3 * 60 + 4. Mode 1 turns the day into 24 more hours, giving 26,
    // and mode 2 gives 26 * 60 + 3 = 1563 minutes. Negative totals give amounts that are negative
    // or zero: -90 is -1 minute and -30 seconds, not -2 and 30.
    const Case cases[] = {
        {93784, 0, {1, 2, 3, 4}},      {93784, 1, {0, 26, 3, 4}}, {93784, 2, {0, 0, 1563, 4}},
        {93784, 3, {0, 0, 0, 93784}},  {-90, 2, {0, 0, -1, -30}}, {-93784, 0, {-1, -2, -3, -4}},
        {-93784, 1, {0, -26, -3, -4}}, {-59, 0, {0, 0, 0, -59}},  {171000, 0, {1, 23, 30, 0}},
        {0, 0, {0, 0, 0, 0}},          {86400, 1, {0, 24, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " in mode " << int(c.mode));
        // The whole total goes in as seconds, and Resplit spreads it over the units of the mode.
        TimeSpan span(0, 0, 0, c.total, c.mode);
        span.Resplit();
        ExpectAmounts(span, c.amounts);
        EXPECT_EQ(span.TotalSeconds(), c.total);
        EXPECT_EQ(span.UnitMode(), c.mode);
    }
}

TEST(TimeSpanAmounts, SetAmountsFoldsIntoTheModeWithoutCarrying) {
    struct Case {
        std::uint8_t mode;
        Amounts given;
        Amounts stored;
    };
    // Units above the mode's largest are folded down into it, so -1 day and 2 hours become -22
    // hours in mode 1. Nothing is carried up: 90 seconds stay 90 in mode 0.
    const Case cases[] = {
        {0, {1, 30, 70, 90}, {1, 30, 70, 90}}, {1, {1, 2, 0, 0}, {0, 26, 0, 0}},
        {2, {1, 2, 3, 4}, {0, 0, 1563, 4}},    {3, {1, 2, 3, 4}, {0, 0, 0, 93784}},
        {1, {-1, 2, 0, 0}, {0, -22, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode));
        TimeSpan span(0, 0, 0, 0, c.mode);
        span.SetAmounts(c.given.days, c.given.hours, c.given.minutes, c.given.seconds);
        ExpectAmounts(span, c.stored);
    }
}

TEST(TimeSpanModes, NextModeCyclesAndSplitsAgain) {
    TimeSpan span(1, 2, 3, 4);
    span.NextUnitMode();
    EXPECT_EQ(span.UnitMode(), 1);
    ExpectAmounts(span, {0, 26, 3, 4});
    span.NextUnitMode();
    span.NextUnitMode();
    EXPECT_EQ(span.UnitMode(), 3);
    ExpectAmounts(span, {0, 0, 0, 93784});
    // Mode 3 wraps to 0, and the amounts return to the starting ones because each step splits the
    // same total.
    span.NextUnitMode();
    EXPECT_EQ(span.UnitMode(), 0);
    ExpectAmounts(span, {1, 2, 3, 4});
}

TEST(TimeSpanModes, SetUnitModeKeepsAmountsAndRefusesUnknownModes) {
    TimeSpan span(1, 2, 3, 4);
    EXPECT_TRUE(span.SetUnitMode(3));
    // Unlike NextUnitMode, this changes the mode alone and leaves the amounts until something
    // splits them again.
    ExpectAmounts(span, {1, 2, 3, 4});
    EXPECT_FALSE(span.SetUnitMode(4));
    EXPECT_EQ(span.UnitMode(), 3);
    // A constructor has no way to refuse, so an unknown mode becomes 0.
    EXPECT_EQ(TimeSpan(0, 0, 0, 5, 9).UnitMode(), 0);
    EXPECT_EQ(TimeSpan(), TimeSpan(0, 0, 0, 0, 0));
}

TEST(TimeSpanArithmetic, PlusAndMinusSplitInTheLeftMode) {
    TimeSpan hour(0, 1, 0, 0, 2);
    TimeSpan halfHour(0, 0, 30, 0, 0);
    TimeSpan sum = hour + halfHour;
    EXPECT_EQ(sum.UnitMode(), 2);
    ExpectAmounts(sum, {0, 0, 90, 0});
    // The left operand's mode wins, so swapping the operands changes how the result is split as
    // well as its sign.
    TimeSpan difference = halfHour - hour;
    EXPECT_EQ(difference.UnitMode(), 0);
    ExpectAmounts(difference, {0, 0, -30, 0});
    EXPECT_EQ((TimeSpan(1, 0, 0, 0) - TimeSpan(0, 0, 0, 1)).TotalSeconds(), 86399);
}

TEST(TimeSpanArithmetic, TotalsSaturateInsteadOfWrapping) {
    constexpr std::int64_t kMaximum = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMinimum = std::numeric_limits<std::int64_t>::min();
    // This many days times 86400 does not fit in 64 bits, so the total stops at the limit.
    EXPECT_EQ(TimeSpan(kMaximum, 0, 0, 0).TotalSeconds(), kMaximum);
    EXPECT_EQ(TimeSpan(kMinimum, 0, 0, 0).TotalSeconds(), kMinimum);
    TimeSpan large(0, 0, 0, kMaximum, 3);
    EXPECT_EQ((large + TimeSpan(0, 0, 0, 1)).TotalSeconds(), kMaximum);
    EXPECT_EQ((TimeSpan(0, 0, 0, kMinimum, 3) - large).TotalSeconds(), kMinimum);
    // Negating the minimum would overflow, since the true result is one more than the maximum.
    // Subtraction has to clamp it without negating first.
    EXPECT_EQ((TimeSpan(0, 0, 0, 0, 3) - TimeSpan(0, 0, 0, kMinimum)).TotalSeconds(), kMaximum);
}

TEST(TimeSpanArithmetic, ComparesTheTotalWithSeconds) {
    TimeSpan span(0, 0, 1, 30);
    EXPECT_TRUE(span > 89);
    EXPECT_FALSE(span > 90);
    EXPECT_TRUE(span == 90);
    EXPECT_TRUE(span < 91);
    EXPECT_FALSE(span < 90);
    EXPECT_TRUE(TimeSpan(0, 0, -1, 0) < 0);
}

TEST(TimeSpanText, AmountsInUseWithUnitWords) {
    struct Case {
        TimeSpan span;
        const char16_t* text{};
    };
    // The text starts at the mode's largest unit and includes zero amounts. A word takes its
    // plural only above 1, hence "0 minute" and "-30 second".
    const Case cases[] = {
        {TimeSpan(1, 2, 0, 5, 0), u"1 day, 2 hours, 0 minute, 5 seconds"},
        {TimeSpan(0, 26, 3, 4, 1), u"26 hours, 3 minutes, 4 seconds"},
        {TimeSpan(0, 0, 1, 1, 2), u"1 minute, 1 second"},
        {TimeSpan(0, 0, 0, 171000, 3), u"171000 seconds"},
        {TimeSpan(0, 0, -1, -30, 2), u"-1 minute, -30 second"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.span.Text(), c.text);
    }
    // The word brings its own leading space and, except for seconds, the comma that follows. An
    // index past seconds gives an empty string.
    EXPECT_EQ(TimeSpan::UnitWord(0, 2), u" days, ");
    EXPECT_EQ(TimeSpan::UnitWord(3, 1), u" second");
    EXPECT_EQ(TimeSpan::UnitWord(4, 1), u"");
}

} // namespace
} // namespace quillet
