/*
 * Tests the device clock, which counts milliseconds from zero and moves only when the event loop
 * runs for a given time, unless real time mode is on. The local calendar time is set separately
 * and then advances by the same amount. Tests therefore compare exact values, except while real
 * time is running.
 */
#include "platform/Clock.h"

#include "platform/EventLoop.h"
#include "tests/platform/RecordingWindow.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::test_support::DeviceTest;

class ClockTest : public DeviceTest {};

TEST_F(ClockTest, StandsStillUntilTheLoopAdvancesIt) {
    Clock& clock = device.clock();
    EXPECT_EQ(clock.Now(), 0u);
    loop().RunUntilIdle();
    EXPECT_EQ(clock.Now(), 0u);
    loop().RunFor(1234);
    EXPECT_EQ(clock.Now(), 1234u);
    EXPECT_EQ(clock.TickCount(), 1234u);
}

TEST_F(ClockTest, LocalTimeMovesWithTheClockAcrossDayMonthAndYearEnds) {
    struct Case {
        CalendarTime start;
        uint32_t advance{};
        CalendarTime expected;
    };
    // The last field is the weekday, with 0 for Sunday. It is worked out from the date, so the
    // starts can leave it at 0. In the first case 61500 ms is one minute and 1.5 seconds:
    // 8:07:00.000 becomes 8:08:01.500 on a Saturday, 6.
    const Case cases[] = {
        {{2005, 3, 5, 8, 7, 0, 0, 0}, 61500, {2005, 3, 5, 8, 8, 1, 500, 6}},
        {{2004, 2, 28, 23, 59, 59, 999, 0}, 1, {2004, 2, 29, 0, 0, 0, 0, 0}}, // leap day, a Sunday
        {{2100, 2, 28, 23, 59, 59, 0, 0}, 1000, {2100, 3, 1, 0, 0, 0, 0, 1}}, // 2100 is no leap year
        {{1999, 12, 31, 23, 0, 0, 0, 0}, 3600000, {2000, 1, 1, 0, 0, 0, 0, 6}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(device.clock().SetLocalTime(c.start));
        loop().RunFor(c.advance);
        EXPECT_EQ(device.clock().LocalTime(), c.expected) << c.start.year << "-" << c.start.month;
    }
}

TEST_F(ClockTest, ImpossibleLocalTimesAreRefusedAndChangeNothing) {
    ASSERT_TRUE(device.clock().SetLocalTime({2010, 6, 15, 12, 30, 45, 0, 0}));
    // Read back instead of reusing the literal, whose weekday is only a placeholder.
    const CalendarTime before = device.clock().LocalTime();
    // Each entry breaks one rule only, so a single missing check shows up as its own failure.
    const CalendarTime bad[] = {
        {2010, 13, 1, 0, 0, 0, 0, 0}, {2010, 0, 1, 0, 0, 0, 0, 0},  {2010, 1, 0, 0, 0, 0, 0, 0},
        {2001, 2, 29, 0, 0, 0, 0, 0}, {2010, 4, 31, 0, 0, 0, 0, 0}, {2010, 1, 1, 24, 0, 0, 0, 0},
        {2010, 1, 1, 0, 60, 0, 0, 0}, {2010, 1, 1, 0, 0, 60, 0, 0}, {2010, 1, 1, 0, 0, 0, 1000, 0},
        {2010, 1, 1, -1, 0, 0, 0, 0},
    };
    for (const CalendarTime& time : bad) {
        EXPECT_FALSE(device.clock().SetLocalTime(time)) << time.month << "/" << time.day << " " << time.hour;
    }
    EXPECT_EQ(device.clock().LocalTime(), before);
}

TEST_F(ClockTest, RealTimeModeContinuesFromTheManualTime) {
    loop().RunFor(5000);
    device.clock().SetRealTime(true);
    EXPECT_TRUE(device.clock().IsRealTime());
    // Real time may pass between the calls, so only a lower bound can be checked.
    EXPECT_GE(device.clock().Now(), 5000u);
    device.clock().SetRealTime(false);
    const uint64_t stopped = device.clock().Now();
    EXPECT_GE(stopped, 5000u);
    // Back in manual mode the clock freezes where real time left it, so two reads agree.
    EXPECT_EQ(device.clock().Now(), stopped);
}
