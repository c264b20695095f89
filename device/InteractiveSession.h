// The windowed handheld: the device runs in real time in an SDL window,
// installed and booted on first use of its device root.
#pragma once

#include "device/Handheld.h"

namespace device {

// The exit code of the session: 0 when the window was closed, 3 when no
// display could be opened (the message says so).
int RunInteractive(const HandheldOptions& options, int scale);

} // namespace device
