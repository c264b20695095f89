/*
 * Writes a window's identity as X properties. SetWindowIdentity first gets its atoms from
 * InternAtoms in one batch, then uses them as property names, types and values. The calls are
 * queued by Xlib, so the caller decides when to flush.
 */
#include "device/XWindowIdentity.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <array>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace device {

void InternAtoms(::Display* display, std::span<const char* const> names, unsigned long* atoms) {
    // Xlib takes the names as writable strings.
    std::vector<std::string> store(names.begin(), names.end());
    // These point into the strings of store, which must stay unchanged until XInternAtoms returns.
    std::vector<char*> writable;
    writable.reserve(store.size());
    for (std::string& name : store) {
        writable.push_back(name.data());
    }
    XInternAtoms(display, writable.data(), static_cast<int>(writable.size()), False, atoms);
}

unsigned long SetWindowIdentity(::Display* display, Window window, const XWindowIdentity& identity) {
    enum { kDeleteWindow, kProtocols, kNetName, kUtf8String, kNetPid, kCount };
    // The order must match the enum above, whose values index both this array and atoms.
    constexpr std::array<const char*, kCount> kNames = {"WM_DELETE_WINDOW", "WM_PROTOCOLS", "_NET_WM_NAME",
                                                        "UTF8_STRING", "_NET_WM_PID"};
    std::array<Atom, kCount> atoms{};
    InternAtoms(display, kNames, atoms.data());

    XStoreName(display, window, identity.title);
    XChangeProperty(display, window, atoms[kNetName], atoms[kUtf8String], 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(identity.title),
                    static_cast<int>(std::strlen(identity.title)));

    // XClassHint wants writable strings. Xlib sends their contents in the call, so the copies may
    // end with this function.
    std::string instanceName = identity.instanceName;
    std::string className = identity.className;
    XClassHint classHint{instanceName.data(), className.data()};
    XSetClassHint(display, window, &classHint);

    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = identity.takesFocus ? True : False;
    hints.initial_state = NormalState;
    XSetWMHints(display, window, &hints);

    // Xlib reads format 32 data as an array of long, even where long has 64 bits; a plain int
    // would be too short there.
    const long pid = static_cast<long>(getpid());
    XChangeProperty(display, window, atoms[kNetPid], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    // Replaces the whole protocol list with this single atom.
    XChangeProperty(display, window, atoms[kProtocols], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atoms[kDeleteWindow]), 1);
    return atoms[kDeleteWindow];
}

} // namespace device
