// Reads the text of the X PRIMARY selection, what the user has selected in
// any program on the display, for the full-screen keyboard to start with.
#pragma once

#include <chrono>
#include <string>

struct _XDisplay;

namespace desktop {

// Asks the selection's owner for its text as UTF-8, delivered to a property
// of `requestor`, and waits for the answer at most `timeout`. Other events
// that arrive meanwhile stay queued. Empty when nothing is selected, the
// owner refuses or does not answer in time, or the text comes in parts
// (INCR): a large selection is not worth a stalled keyboard.
std::string ReadPrimarySelection(_XDisplay* display, unsigned long requestor,
                                 std::chrono::milliseconds timeout);

} // namespace desktop
