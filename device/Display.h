// Where the handheld shows its screen. The device draws only into its own
// screen bitmap; a display presents that bitmap and turns the host's input
// into device input.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "platform/WindowTypes.h"

#include <vector>

namespace device {

class Display {
  public:
    virtual ~Display() = default;
    // Shows the screen bitmap (its size may change when the screen turns);
    // only `changed`, the area the device drew since the last call, is new.
    virtual void Present(const platform::Bitmap& screen, const platform::Rect& changed) = 0;
    // Host input since the last call, in screen pixels. Sets `quit` when the
    // user closed the window.
    virtual std::vector<platform::InputEvent> PollInput(bool& quit) = 0;
    // Milliseconds to wait for input before the next turn of the loop.
    virtual void WaitForInput(int milliseconds) = 0;
};

} // namespace device
