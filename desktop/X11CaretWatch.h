// Tells the X11 keyboard when the text before the caret may have changed
// behind its back, so that the word it saw being typed is forgotten: the
// input focus went to another window, or a pointer button was pressed
// anywhere but on the keyboard's own windows (XInput 2's raw presses,
// which come whichever window gets the press).
#pragma once

#include <span>

struct _XDisplay;
union _XEvent;

namespace desktop {

class X11CaretWatch {
  public:
    // Asks for the raw presses when the server has XInput 2.
    explicit X11CaretWatch(_XDisplay* display);

    // Takes an event of the watch's own (true; false for any other): a
    // press outside the windows `ours` sets `moved`.
    bool Handle(_XEvent& event, std::span<const unsigned long> ours, bool& moved);
    // Whether the focus moved since the last call.
    bool FocusMoved();

  private:
    _XDisplay* display_;
    int inputOpcode_ = -1; // XInput's major opcode, -1 without it
    unsigned long focus_ = 0;
};

} // namespace desktop
