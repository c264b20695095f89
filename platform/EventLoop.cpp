/*
 * Turns queued messages, tasks, input and due timers into handler calls, one per Step. The post
 * and inject methods append to queue_, SetTimer fills timers_, and Step takes from both before it
 * asks the window manager to paint. RunUntilIdle repeats Step, while RunFor alternates such runs
 * with moves of the clock. A handler may call Sleep, which enters the same loop again, so queue_
 * and timers_ have to be up to date before a handler is called.
 */
#include "platform/EventLoop.h"

#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Messages.h"
#include "platform/WindowManager.h"

#include <cstdio>
#include <thread>

namespace platform {

namespace {

constexpr int kMaximumSleepDepth = 32;

} // namespace

EventLoop::EventLoop(Device& device) : device_(device) {}

bool EventLoop::PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    if (!device_.windows().Exists(window)) {
        return false;
    }
    queue_.emplace_back(PostedMessage{window, message, wParam, lParam});
    return true;
}

bool EventLoop::PostTask(std::function<void()> task) {
    // Calling an empty std::function throws, so it is turned away here rather than in Step.
    if (!task) {
        return false;
    }
    queue_.emplace_back(std::move(task));
    return true;
}

void EventLoop::Inject(InputEvent event) {
    // Looks at the newest entry alone, so a pen move never passes another item: move, pen up, move
    // stays three entries. The merged move keeps its place in the queue.
    if (event.kind == InputEvent::Kind::PenMove && !queue_.empty()) {
        if (auto* last = std::get_if<InputEvent>(&queue_.back());
            last && last->kind == InputEvent::Kind::PenMove) {
            last->point = event.point;
            return;
        }
    }
    queue_.emplace_back(event);
}

void EventLoop::InjectPenDown(Point point) {
    Inject({InputEvent::Kind::PenDown, point, 0});
}
void EventLoop::InjectPenMove(Point point) {
    Inject({InputEvent::Kind::PenMove, point, 0});
}
void EventLoop::InjectPenUp(Point point) {
    Inject({InputEvent::Kind::PenUp, point, 0});
}
void EventLoop::InjectDoubleTap(Point point) {
    Inject({InputEvent::Kind::DoubleTap, point, 0});
}
void EventLoop::InjectKeyDown(uint32_t virtualKey) {
    Inject({InputEvent::Kind::KeyDown, {}, virtualKey});
}
void EventLoop::InjectKeyUp(uint32_t virtualKey) {
    Inject({InputEvent::Kind::KeyUp, {}, virtualKey});
}
void EventLoop::InjectChar(char16_t character) {
    Inject({InputEvent::Kind::Char, {}, character});
}

bool EventLoop::Step() {
    if (!queue_.empty()) {
        // Moved out and popped before dispatch, because a handler that sleeps runs Step again and
        // would otherwise meet the same item.
        Item item = std::move(queue_.front());
        queue_.pop_front();
        if (auto* posted = std::get_if<PostedMessage>(&item)) {
            device_.windows().Send(posted->window, posted->message, posted->wParam, posted->lParam);
        } else if (auto* task = std::get_if<std::function<void()>>(&item)) {
            (*task)();
        } else {
            device_.windows().DeliverInput(std::get<InputEvent>(item));
        }
        return true;
    }
    if (FireDueTimer()) {
        return true;
    }
    return device_.windows().PaintNext();
}

bool EventLoop::FireDueTimer() {
    const uint64_t now = device_.clock().Now();
    auto chosen = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.due > now) {
            continue;
        }
        if (chosen == timers_.end() || it->second.due < chosen->second.due ||
            (it->second.due == chosen->second.due && it->second.order < chosen->second.order)) {
            chosen = it;
        }
    }
    if (chosen == timers_.end()) {
        return false;
    }
    // Rescheduled before the handler runs, so that a handler that kills or
    // sets its own timer has the last word.
    const TimerKey key = chosen->first;
    Timer& timer = chosen->second;
    // Keeps the timer's rhythm when it is a little late and drops missed ticks when it is very
    // late. With due 100 and period 50, now 120 gives 150, but now 320 gives 370. The result is
    // later than now, so one timer cannot fire twice at the same clock time.
    timer.due = timer.due + timer.period > now ? timer.due + timer.period : now + timer.period;
    // The handler may erase this timer's map entry, so neither timer nor chosen may be used after
    // this call.
    device_.windows().Send(key.first, msg::Timer, key.second, 0);
    return true;
}

bool EventLoop::RunUntilIdleCounting() {
    for (size_t steps = 0; steps < stepLimit_; ++steps) {
        if (!Step()) {
            return true;
        }
    }
    std::fprintf(stderr, "event loop: still busy after %zu steps; stopped\n", stepLimit_);
    return false;
}

bool EventLoop::RunUntilIdle() {
    return RunUntilIdleCounting();
}

bool EventLoop::RunFor(uint32_t milliseconds) {
    Clock& clock = device_.clock();
    const uint64_t end = clock.Now() + milliseconds;
    while (true) {
        // Runs before the end check, so a timer due exactly at the end still fires. From 1000 with
        // 100 ms and a 40 ms timer just set, the clock stops at 1040, 1080 and 1100.
        if (!RunUntilIdleCounting()) {
            return false;
        }
        const uint64_t now = clock.Now();
        if (now >= end) {
            return true;
        }
        std::optional<uint64_t> due = NextTimerDue();
        const uint64_t next = due && *due < end ? *due : end;
        if (clock.IsRealTime()) {
            // Real time can pass a due time after the idle run, and the unsigned difference would
            // then wrap to a huge wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(next > now ? next - now : 0));
        } else {
            clock.AdvanceTo(next);
        }
    }
}

bool EventLoop::Sleep(uint32_t milliseconds) {
    if (sleepDepth_ >= kMaximumSleepDepth) {
        std::fprintf(stderr, "event loop: waits nested too deeply\n");
        return false;
    }
    ++sleepDepth_;
    const bool result = RunFor(milliseconds);
    --sleepDepth_;
    return result;
}

std::optional<uint64_t> EventLoop::NextTimerDue() const {
    std::optional<uint64_t> earliest;
    for (const auto& [key, timer] : timers_) {
        if (!earliest || timer.due < *earliest) {
            earliest = timer.due;
        }
    }
    return earliest;
}

void EventLoop::SetTimer(WindowHandle window, uint32_t id, uint32_t milliseconds) {
    // A zero period would leave the timer due again at the same clock time, and the loop would
    // never get idle.
    const uint32_t period = milliseconds == 0 ? 1 : milliseconds;
    timers_[{window, id}] = Timer{device_.clock().Now() + period, period, nextTimerOrder_++};
}

bool EventLoop::KillTimer(WindowHandle window, uint32_t id) {
    return timers_.erase({window, id}) > 0;
}

void EventLoop::KillTimersOf(WindowHandle window) {
    // Keys sort by window, then id, and 0 is the lowest id, so this starts at the window's first
    // timer.
    for (auto it = timers_.lower_bound({window, 0}); it != timers_.end() && it->first.first == window;) {
        it = timers_.erase(it);
    }
}

bool EventLoop::HasTimer(WindowHandle window, uint32_t id) const {
    return timers_.contains({window, id});
}

} // namespace platform
