// The windowed handheld: the device runs in real time in a window on the
// host's X display (or through SDL where there is none), installed and
// booted on first use of its device root.
#pragma once

#include "device/Handheld.h"

namespace device {

struct WindowOptions {
    int scale = 2;    // window pixels per screen pixel
    bool sdl = false; // SDL's window even where there is an X display
};

// The exit code of the session: 0 when the window was closed, 3 when no
// display could be opened (the message says so).
int RunInteractive(const HandheldOptions& options, const WindowOptions& window);

} // namespace device
