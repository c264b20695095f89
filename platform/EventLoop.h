// The device's one event loop: posted messages, tasks, input, timers and
// paints, processed on one thread in a fixed order.
//
// One step does the first of these that applies:
//   1. the oldest queued item (posted message, task or input, in arrival
//      order; a pen move queued right after another replaces it);
//   2. the timer that is due first (by due time, then by the order in which
//      timers were set), one at a time, re-checking the queue after each;
//   3. one paint, only when nothing else is due (WindowManager::PaintNext).
// A killed timer never fires, also when an earlier handler in the same turn
// or its own tick killed it; setting a timer again with the same (window,
// id) replaces it. Timers repeat until killed.
//
// The loop never blocks: RunUntilIdle does what is due now, RunFor and
// Sleep advance the clock from one due timer to the next. A loop that does
// not get idle within the step limit stops and reports failure instead of
// hanging.
#pragma once

#include "platform/Forward.h"
#include "platform/WindowTypes.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <variant>

namespace platform {

class EventLoop {
  public:
    explicit EventLoop(Device& device);

    // False (nothing queued) for an unknown or destroyed window.
    bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
    // Runs the task after the current handler returns. False for an empty task.
    bool PostTask(std::function<void()> task);

    // Input at screen points; delivered in order with posted messages.
    void InjectPenDown(Point point);
    void InjectPenMove(Point point);
    void InjectPenUp(Point point);
    void InjectDoubleTap(Point point);
    void InjectKeyDown(uint32_t virtualKey);
    void InjectKeyUp(uint32_t virtualKey);
    void InjectChar(char16_t character);
    // Any of the above, as a host's display reports it.
    void Inject(InputEvent event);

    // Does one step; false when nothing was due.
    bool Step();
    // Steps until nothing is due; false when the step limit was reached.
    bool RunUntilIdle();
    // Runs everything due while advancing the clock to each due timer in
    // turn, up to now + milliseconds. In real-time mode it waits on the host.
    bool RunFor(uint32_t milliseconds);
    // A wait inside a handler: the loop runs meanwhile. Waits nest up to a
    // fixed depth; deeper ones fail at once.
    bool Sleep(uint32_t milliseconds);

    bool HasQueuedWork() const { return !queue_.empty(); }
    // The clock time at which the next timer is due.
    std::optional<uint64_t> NextTimerDue() const;

    // The most steps one RunUntilIdle (or one stretch of RunFor between two
    // clock moves) may take.
    void SetStepLimit(size_t steps) { stepLimit_ = steps == 0 ? 1 : steps; }

    // Timers by (window, id); used through WindowManager, which checks the
    // window. A period below 1 ms counts as 1 ms.
    void SetTimer(WindowHandle window, uint32_t id, uint32_t milliseconds);
    bool KillTimer(WindowHandle window, uint32_t id);
    void KillTimersOf(WindowHandle window);
    bool HasTimer(WindowHandle window, uint32_t id) const;

  private:
    struct PostedMessage {
        WindowHandle window;
        uint32_t message;
        WParam wParam;
        LParam lParam;
    };
    using Item = std::variant<PostedMessage, std::function<void()>, InputEvent>;
    struct Timer {
        uint64_t due;
        uint32_t period;
        uint64_t order;
    };
    using TimerKey = std::pair<WindowHandle, uint32_t>;

    bool FireDueTimer();
    bool RunUntilIdleCounting();

    Device& device_;
    std::deque<Item> queue_;
    std::map<TimerKey, Timer> timers_;
    uint64_t nextTimerOrder_ = 0;
    size_t stepLimit_ = 100000;
    int sleepDepth_ = 0;
};

} // namespace platform
