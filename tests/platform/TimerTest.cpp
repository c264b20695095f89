/*
 * Fixes when window timers fire and in which order, by running the event loop for a set span and
 * comparing each tick's id and clock time exactly. The recorder's hook notes every tick and then
 * calls onTick, so a test can kill or set timers from inside the handling of a tick. A test sets
 * onTick before it runs the loop.
 */
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "tests/platform/RecordingWindow.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::test_support;

class TimerTest : public DeviceTest {
  public:
    // The hook set in SetUp captures this, so a copied fixture would hold a hook that writes into
    // the original.
    TimerTest(const TimerTest&) = delete;
    TimerTest& operator=(const TimerTest&) = delete;

  protected:
    struct Tick {
        uint32_t id;
        uint64_t at;
        friend bool operator==(const Tick&, const Tick&) = default;
    };

    TimerTest() = default;
    // The windows go while ticks and onTick still exist, because the hook can be called during
    // destruction and refers to both.
    ~TimerTest() override { windows().DestroyAll(); }

    void SetUp() override {
        window = MakeWindow(recorder, {0, 0, 10, 10});
        ASSERT_NE(window, kNoWindow);
        recorder.react = [this](WindowHandle w, uint32_t message, WParam wParam,
                                LParam) -> std::optional<LResult> {
            if (message == msg::Timer) {
                // The tick is stored before onTick runs, so a handler sees its own tick counted in
                // ticks.size().
                ticks.push_back({static_cast<uint32_t>(wParam), device.clock().Now()});
                if (onTick) {
                    onTick(static_cast<uint32_t>(wParam));
                }
            }
            return std::nullopt;
        };
    }

    WindowHandle window = kNoWindow;
    std::vector<Tick> ticks;
    std::function<void(uint32_t)> onTick;
};

TEST_F(TimerTest, DueTimeFirstThenTheOrderInWhichTheyWereSet) {
    windows().SetTimer(window, 1, 30);
    windows().SetTimer(window, 2, 10);
    windows().SetTimer(window, 3, 10);
    loop().RunFor(30);
    // Ties follow the order of the SetTimer calls, even after repeats: at 30 all three are due and
    // timer 1 comes first, although 2 and 3 have already fired twice.
    EXPECT_EQ(ticks, (std::vector<Tick>{{2, 10}, {3, 10}, {2, 20}, {3, 20}, {1, 30}, {2, 30}, {3, 30}}));
}

TEST_F(TimerTest, SettingTheSameIdAgainReplacesTheTimer) {
    windows().SetTimer(window, 1, 10);
    windows().SetTimer(window, 1, 50);
    loop().RunFor(100);
    EXPECT_EQ(ticks, (std::vector<Tick>{{1, 50}, {1, 100}}));
}

TEST_F(TimerTest, ATimerKilledByAnEarlierHandlerOfTheSameTurnNeverFires) {
    windows().SetTimer(window, 1, 10);
    windows().SetTimer(window, 2, 10);
    onTick = [&](uint32_t id) {
        // Both timers are due at 10. Timer 1 is handled first and removes timer 2, which must then
        // be skipped although its time has come.
        if (id == 1) {
            windows().KillTimer(window, 2);
        }
    };
    loop().RunFor(25);
    EXPECT_EQ(ticks, (std::vector<Tick>{{1, 10}, {1, 20}}));
}

TEST_F(TimerTest, KillingATimerInsideItsOwnTickStopsIt) {
    windows().SetTimer(window, 9999, 20);
    onTick = [&](uint32_t id) { windows().KillTimer(window, id); };
    loop().RunFor(200);
    EXPECT_EQ(ticks, (std::vector<Tick>{{9999, 20}}));
}

TEST_F(TimerTest, AFirstDelayTimerThatStartsTheRepeatTimerGivesTheKeyRepeatRhythm) {
    windows().SetTimer(window, 4097, 300);
    onTick = [&](uint32_t id) {
        if (id == 4097) {
            windows().KillTimer(window, 4097);
            // The new period counts from the tick that sets it: 300 + 200 gives 500, then 700 and
            // 900. The next would be 1100, past the end of the run.
            windows().SetTimer(window, 4098, 200);
        }
    };
    loop().RunFor(1000);
    EXPECT_EQ(ticks, (std::vector<Tick>{{4097, 300}, {4098, 500}, {4098, 700}, {4098, 900}}));
}

TEST_F(TimerTest, ResettingATimerInsideItsOwnTickRestartsItsPeriod) {
    windows().SetTimer(window, 5, 10);
    onTick = [&](uint32_t id) {
        // Just the first tick resets the timer. The new period starts at 10, giving 110 and 210,
        // while 310 lies beyond the 250 that are run.
        if (ticks.size() == 1) {
            windows().SetTimer(window, id, 100);
        }
    };
    loop().RunFor(250);
    EXPECT_EQ(ticks, (std::vector<Tick>{{5, 10}, {5, 110}, {5, 210}}));
}

TEST_F(TimerTest, TimersOfDestroyedOrUnknownWindowsNeverFire) {
    EXPECT_FALSE(windows().SetTimer(0x7777, 1, 10));
    EXPECT_FALSE(windows().KillTimer(window, 42));
    windows().SetTimer(window, 1, 10);
    windows().Destroy(window);
    loop().RunFor(100);
    EXPECT_TRUE(ticks.empty());
    // The timer has to be gone from the loop, not merely silent, or the loop would still count it
    // as its next due time.
    EXPECT_FALSE(loop().NextTimerDue().has_value());
}

TEST_F(TimerTest, AZeroPeriodCountsAsOneMillisecond) {
    windows().SetTimer(window, 1, 0);
    // Ticks come at 1, 2, 3, 4 and 5. A period of zero taken literally would stay due without time
    // moving on, and the run could not end.
    EXPECT_TRUE(loop().RunFor(5));
    EXPECT_EQ(ticks.size(), 5u);
}
