// Reads X selections: the text of the PRIMARY selection, what the user has
// selected in any program on the display, for the full-screen keyboard to
// start with; and any selection converted to any target, which is how one
// invocation of the keyboard talks to the running one.
#pragma once

#include <chrono>
#include <optional>
#include <string>

struct _XDisplay;

namespace desktop {

struct SelectionAnswer {
    unsigned long type = 0; // the answer's type atom
    std::string bytes;      // its 8-bit data
};

// Asks the owner of `selection` for it converted to `target`, delivered to
// a property of `requestor`, and waits for the answer at most `timeout`.
// Other events that arrive meanwhile stay queued. nullopt when there is no
// owner, it refuses or does not answer in time, or the answer is not 8-bit
// data in one piece (INCR).
std::optional<SelectionAnswer> ConvertSelection(_XDisplay* display, unsigned long requestor,
                                                unsigned long selection, unsigned long target,
                                                std::chrono::milliseconds timeout);

// The PRIMARY selection's text as UTF-8; empty when nothing is selected,
// the owner refuses or does not answer in time, or the text comes in parts
// (a large selection is not worth a stalled keyboard).
std::string ReadPrimarySelection(_XDisplay* display, unsigned long requestor,
                                 std::chrono::milliseconds timeout);

} // namespace desktop
