// What a top-level X window tells window managers and tools about itself:
// its title (also as UTF-8), its class, whether it takes the keyboard focus,
// the process it belongs to, and that it answers a close request. The
// handheld's window and the desktop keyboard's windows name themselves
// through this.
#pragma once

#include <span>

// Xlib's types, declared here so that the platform's names never meet
// Xlib's macros in the files that include this header.
struct _XDisplay;

namespace device {

struct XWindowIdentity {
    const char* title = "";
    const char* instanceName = "";
    const char* className = "";
    bool takesFocus = true;
};

// Sets the identity's properties on the window, and WM_DELETE_WINDOW among
// its protocols; returns WM_DELETE_WINDOW's atom, which a close request
// carries.
unsigned long SetWindowIdentity(_XDisplay* display, unsigned long window, const XWindowIdentity& identity);

// Interns the names in one round trip. Xlib keeps every atom it has
// interned, so later XInternAtom calls for these names are look-ups.
void InternAtoms(_XDisplay* display, std::span<const char* const> names, unsigned long* atoms);

} // namespace device
