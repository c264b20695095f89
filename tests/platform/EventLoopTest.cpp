/*
 * Checks in which order an event loop hands posted messages, injected input, timers, paints and
 * tasks to a window, and how its runs end. The window from MakeWindow logs what it receives in
 * recorder.log, and a handler set as recorder.react acts from inside the dispatch, so tests can
 * post, invalidate or sleep while a message is being handled. Where the log is compared as a
 * whole, it is cleared after the window has settled, so only the test's own steps are in it.
 */
#include "platform/EventLoop.h"

#include "platform/Clock.h"
#include "tests/platform/RecordingWindow.h"

#include <gtest/gtest.h>
#include <string>

using namespace platform;
using namespace platform::test_support;

class EventLoopTest : public DeviceTest {
  protected:
    // Keeps the log's order but leaves out EraseBackground, so an expected sequence names a
    // repaint by its Paint message alone.
    [[nodiscard]] std::vector<uint32_t> Messages() const {
        std::vector<uint32_t> messages;
        for (const Entry& entry : recorder.log) {
            if (entry.message != msg::EraseBackground) {
                messages.push_back(entry.message);
            }
        }
        return messages;
    }
};

TEST_F(EventLoopTest, PostedMessagesAndInputComeInArrivalOrder) {
    WindowHandle window = MakeWindow(recorder, {0, 0, 100, 100});
    ASSERT_NE(window, kNoWindow);
    windows().SetFocus(window);
    // Messages caused by creating and focusing the window are run and dropped first; otherwise
    // they would stand ahead of User + 1 in the comparison.
    loop().RunUntilIdle();
    recorder.log.clear();

    windows().Post(window, msg::User + 1, 0, 0);
    loop().InjectPenDown({10, 10});
    windows().Post(window, msg::User + 2, 0, 0);
    loop().InjectChar(u'x');
    loop().InjectPenUp({10, 10});
    ASSERT_TRUE(loop().RunUntilIdle());

    EXPECT_EQ(Messages(),
              (std::vector<uint32_t>{msg::User + 1, msg::PenDown, msg::User + 2, msg::Char, msg::PenUp}));
}

TEST_F(EventLoopTest, TimersRunOneAtATimeBeforePaintsAndAfterTheQueue) {
    WindowHandle window = MakeWindow(recorder, {0, 0, 100, 100});
    loop().RunUntilIdle();
    recorder.log.clear();
    windows().SetTimer(window, 2, 10);
    // Both timers fall due at 10, and the ids are set in the order 2, 1, so firing by id would
    // give a different result from firing by order of setting.
    windows().SetTimer(window, 1, 10);
    recorder.react = [&](WindowHandle w, uint32_t message, WParam wParam, LParam) -> std::optional<LResult> {
        if (message == msg::Timer) {
            windows().KillTimer(w, static_cast<uint32_t>(wParam));
            if (wParam == 2) {
                // The paint is requested before the message is posted, yet User is expected first:
                // the rank of the kinds decides, not the order of the requests.
                windows().Invalidate(w);
                windows().Post(w, msg::User, 0, 0);
            }
        }
        return std::nullopt;
    };
    ASSERT_TRUE(loop().RunFor(10));

    // The timer set first fires first; its posted message runs before the
    // next timer, and the paint waits until nothing else is due.
    ASSERT_EQ(Messages(), (std::vector<uint32_t>{msg::Timer, msg::User, msg::Timer, msg::Paint}));
    EXPECT_EQ(recorder.Only(msg::Timer)[0].wParam, 2u);
    EXPECT_EQ(recorder.Only(msg::Timer)[1].wParam, 1u);
}

TEST_F(EventLoopTest, RepeatedPenMovesMerge) {
    WindowHandle window = MakeWindow(recorder, {0, 0, 100, 100});
    loop().RunUntilIdle();
    recorder.log.clear();
    loop().InjectPenMove({1, 1});
    loop().InjectPenMove({2, 2});
    loop().InjectPenMove({3, 3});
    windows().Post(window, msg::User, 0, 0);
    // The User message between the moves stops the merging: 1, 2 and 3 collapse into the last of
    // them, while 4 stays a move of its own.
    loop().InjectPenMove({4, 4});
    loop().RunUntilIdle();

    std::vector<Entry> moves = recorder.Only(msg::PenMove);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(PointFromLParam(moves[0].lParam), (Point{3, 3}));
    EXPECT_EQ(PointFromLParam(moves[1].lParam), (Point{4, 4}));
}

TEST_F(EventLoopTest, APostedTaskRunsAfterTheCurrentHandlerReturns) {
    WindowHandle window = MakeWindow(recorder, {0, 0, 10, 10});
    std::string order;
    recorder.react = [&](WindowHandle, uint32_t message, WParam, LParam) -> std::optional<LResult> {
        if (message == msg::User) {
            // The task is posted before "handler;" is appended, so a PostTask that ran its task at
            // once would give "task;handler;".
            loop().PostTask([&] { order += "task;"; });
            order += "handler;";
        }
        return std::nullopt;
    };
    windows().Post(window, msg::User, 0, 0);
    loop().RunUntilIdle();
    EXPECT_EQ(order, "handler;task;");
}

TEST_F(EventLoopTest, BadPostsAreRefused) {
    EXPECT_FALSE(loop().PostMessage(0x12345, msg::User, 0, 0));
    EXPECT_FALSE(loop().PostTask({}));
    WindowHandle window = MakeWindow(recorder, {0, 0, 10, 10});
    windows().Post(window, msg::User, 0, 0);
    windows().Destroy(window);
    // Clearing after Destroy drops whatever the destruction itself logged; the User message posted
    // before it is still to be dealt with by the run below.
    recorder.log.clear();
    EXPECT_TRUE(loop().RunUntilIdle());
    EXPECT_TRUE(recorder.log.empty()); // the message to the destroyed window went nowhere
}

TEST_F(EventLoopTest, ALoopThatNeverGetsIdleFailsInsteadOfHanging) {
    WindowHandle window = MakeWindow(recorder, {0, 0, 10, 10});
    // Neither run below can finish by itself: the first handler invalidates on each paint, the
    // second posts a new User for each one it gets. The limit turns both into a false result.
    loop().SetStepLimit(500);

    recorder.react = [&](WindowHandle w, uint32_t message, WParam, LParam) -> std::optional<LResult> {
        if (message == msg::Paint) {
            windows().Invalidate(w);
        }
        return std::nullopt;
    };
    EXPECT_FALSE(loop().RunUntilIdle());

    recorder.react = [&](WindowHandle w, uint32_t message, WParam, LParam) -> std::optional<LResult> {
        if (message == msg::User) {
            windows().Post(w, msg::User, 0, 0);
        }
        return std::nullopt;
    };
    windows().Post(window, msg::User, 0, 0);
    EXPECT_FALSE(loop().RunFor(100));
}

TEST_F(EventLoopTest, SleepRunsTheLoopMeanwhile) {
    WindowHandle window = MakeWindow(recorder, {0, 0, 10, 10});
    windows().SetTimer(window, 7, 100);
    bool slept = false;
    recorder.react = [&](WindowHandle, uint32_t message, WParam, LParam) -> std::optional<LResult> {
        if (message == msg::User) {
            // The sleep runs inside the User handler, so the timer messages at 100, 200, 300 and
            // 400 arrive while that handler has not yet returned.
            slept = loop().Sleep(400);
        }
        return std::nullopt;
    };
    windows().Post(window, msg::User, 0, 0);
    loop().RunUntilIdle();
    EXPECT_TRUE(slept);
    // Exactly 400 also shows that RunUntilIdle adds no time of its own to the sleep.
    EXPECT_EQ(device.clock().Now(), 400u);
    EXPECT_EQ(recorder.Only(msg::Timer).size(), 4u);
}

TEST_F(EventLoopTest, WaitsNestedWithoutEndFail) {
    WindowHandle window = MakeWindow(recorder, {0, 0, 10, 10});
    windows().SetTimer(window, 1, 1);
    int failures = 0;
    recorder.react = [&](WindowHandle, uint32_t message, WParam, LParam) -> std::optional<LResult> {
        // The timer is due every 1 while each handler sleeps for 10, so a sleep delivers another
        // timer message, which sleeps in turn. The nesting has to end with some Sleep returning
        // false, and the outer RunFor still succeeds.
        if (message == msg::Timer && !loop().Sleep(10)) {
            ++failures;
        }
        return std::nullopt;
    };
    EXPECT_TRUE(loop().RunFor(5));
    EXPECT_GT(failures, 0);
}
