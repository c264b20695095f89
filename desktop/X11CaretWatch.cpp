/*
 * Notices when the caret may have moved, from two signs: a mouse press outside the keyboard's own
 * windows, delivered as an XInput2 event to Handle, and a change of input focus, which FocusMoved
 * finds by asking the server.
 */
#include "desktop/X11CaretWatch.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <algorithm>
#include <array>

namespace desktop {

X11CaretWatch::X11CaretWatch(Display* display) : display_(display) {
    int event = 0;
    int error = 0;
    int opcode = 0;
    if (!XQueryExtension(display_, "XInputExtension", &opcode, &event, &error)) {
        return;
    }
    int major = 2;
    int minor = 0;
    if (XIQueryVersion(display_, &major, &minor) != Success) {
        return;
    }
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    XISetMask(bits.data(), XI_RawButtonPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
    // Raw presses are selected on the root window, so they arrive whichever program's window is
    // pressed.
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
    // Set only once the selection is made; Handle knows its events by this number.
    inputOpcode_ = opcode;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    focus_ = focus;
}

// NOLINTBEGIN(cppcoreguidelines-pro-type-union-access): Xlib's event union
bool X11CaretWatch::Handle(XEvent& event, std::span<const unsigned long> ours, bool& moved) {
    if (event.type != GenericEvent || event.xcookie.extension != inputOpcode_) {
        return false;
    }
    if (XGetEventData(display_, &event.xcookie)) {
        if (event.xcookie.evtype == XI_RawButtonPress) {
            // The top-level window under the pointer is the one pressed.
            Window root = 0;
            Window child = 0;
            int rootX = 0;
            int rootY = 0;
            int x = 0;
            int y = 0;
            unsigned int buttons = 0;
            XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y,
                          &buttons);
            // The query gives the root's direct child, so `ours` must hold top-level windows.
            // `moved` is only ever set, so one flag can gather several events.
            if (std::find(ours.begin(), ours.end(), child) == ours.end()) {
                moved = true;
            }
        }
        XFreeEventData(display_, &event.xcookie);
    }
    return true;
}
// NOLINTEND(cppcoreguidelines-pro-type-union-access)

bool X11CaretWatch::FocusMoved() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    const bool moved = focus != focus_;
    // Remembered for the next call, so each change found is reported once.
    focus_ = focus;
    return moved;
}

} // namespace desktop
