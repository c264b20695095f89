/*
 * Runs key repeat on two window timers: Start arms the delay, OnTimer swaps it for the ticking
 * timer, and Stop ends either.
 */
#include "quillet/keyboard/KeyRepeat.h"

#include "platform/Device.h"
#include "platform/WindowManager.h"

#include <algorithm>

namespace quillet {

namespace {

platform::WindowManager& Windows() {
    return platform::Device::Current().windows();
}

} // namespace

void KeyRepeat::Set(int32_t on, int32_t delay, int32_t interval) {
    on_ = on;
    delay_ = delay;
    interval_ = interval;
}

void KeyRepeat::Start(platform::WindowHandle window) const {
    // The minimum of 1 keeps a negative delay from turning into a huge unsigned one: -5 becomes 1.
    Windows().SetTimer(window, repeat_timer::FirstDelay, static_cast<uint32_t>(std::max(delay_, 1)));
}

void KeyRepeat::Stop(platform::WindowHandle window) const {
    // Either timer may be running, so both are killed.
    Windows().KillTimer(window, repeat_timer::FirstDelay);
    Windows().KillTimer(window, repeat_timer::Repeat);
}

bool KeyRepeat::OnTimer(platform::WindowHandle window, uint32_t id) const {
    if (id == repeat_timer::FirstDelay) {
        Windows().KillTimer(window, repeat_timer::FirstDelay);
        Windows().SetTimer(window, repeat_timer::Repeat, static_cast<uint32_t>(std::max(interval_, 1)));
        return false;
    }
    return id == repeat_timer::Repeat;
}

} // namespace quillet
