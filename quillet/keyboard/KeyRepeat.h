// Auto-repeat of a held key, the same on every panel: timer 4097 waits the
// first delay and then hands over to timer 4098, which ticks at the
// interval until the key is let go or the pen leaves it. The panel decides
// what a tick does.
#pragma once

#include "platform/WindowTypes.h"

#include <cstdint>

namespace quillet {

namespace repeat_timer {
constexpr uint32_t FirstDelay = 4097;
constexpr uint32_t Repeat = 4098;
} // namespace repeat_timer

class KeyRepeat {
  public:
    // `on` is kept as given: the alphabet repeats only when it is exactly 1,
    // the keypad whenever it is not 0.
    void Set(int32_t on, int32_t delay, int32_t interval);
    int32_t on() const { return on_; }
    int32_t delay() const { return delay_; }
    int32_t interval() const { return interval_; }

    // Starts the first delay.
    void Start(platform::WindowHandle window) const;
    // Stops both timers.
    void Stop(platform::WindowHandle window) const;
    // Handles one of the two timers: the end of the first delay starts the
    // ticks. True for a tick.
    bool OnTimer(platform::WindowHandle window, uint32_t id) const;

  private:
    int32_t on_ = 1;
    int32_t delay_ = 150;
    int32_t interval_ = 150;
};

} // namespace quillet
