// Interrupt and termination signals as a request to close the window, so
// that the session ends as when the user closes it (the device's state
// kept) rather than being cut short.
#pragma once

namespace device {

// Catches SIGINT and SIGTERM where nothing else handles them yet; returns
// a descriptor that becomes readable when one arrives (-1 when none could
// be made). Once for the process.
int CatchQuitSignals();
// Whether one of them has arrived.
bool QuitSignalled();

} // namespace device
