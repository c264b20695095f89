// One turn of a device running in real time on a host's display, the same
// for the handheld's window and the desktop keyboard: the host's input in,
// what is due done, the area drawn meanwhile out; then a wait for more
// input no longer than the device's next timer allows.
#pragma once

#include "platform/Forward.h"
#include "platform/Geometry.h"
#include "platform/WindowTypes.h"

#include <span>

namespace device {

// Hands `input` (screen points) to the device, runs it until idle, and
// returns the screen area drawn since the last turn.
platform::Rect RunTurn(platform::Device& device, std::span<const platform::InputEvent> input);

// Milliseconds to wait for host input before the next turn: `longest`, or
// less when a timer of the device is due sooner (0 when one is due now).
int TurnWait(platform::Device& device, int longest);

} // namespace device
