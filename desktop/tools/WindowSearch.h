// A depth-first walk of the X window tree for the first window a test
// accepts: how the test tools and the keyboard probe find the windows they
// tap and time.
#pragma once

#include <X11/Xlib.h>

namespace desktop {

template <typename Accepts> Window FindWindowWhere(Display* display, Window from, const Accepts& accepts) {
    if (accepts(from)) {
        return from;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, from, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            found = FindWindowWhere(display, children[i], accepts);
        }
        XFree(children);
    }
    return found;
}

} // namespace desktop
