/*
 * Drives a device from a host's loop: RunTurn queues all input before running the device, and
 * TurnWait then limits the host's sleep.
 */
#include "device/RealTimeTurn.h"

#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/EventLoop.h"
#include "platform/Screen.h"

#include <algorithm>

namespace device {

platform::Rect RunTurn(platform::Device& device, std::span<const platform::InputEvent> input) {
    for (const platform::InputEvent& event : input) {
        device.loop().Inject(event);
    }
    device.loop().RunUntilIdle();
    return device.screen().TakeChangedArea();
}

int TurnWait(platform::Device& device, int longest) {
    const auto due = device.loop().NextTimerDue();
    if (!due) {
        return longest;
    }
    const uint64_t now = device.clock().Now();
    // Comparing first keeps the unsigned subtraction from wrapping. With longest 16, a timer due
    // in 10 gives 10, one due in 50 gives 16.
    return *due <= now ? 0 : static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(longest), *due - now));
}

} // namespace device
