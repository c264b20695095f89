/*
 * Finds the rectangle the panel docks in and recognises RandR's change events. The constructor
 * settles once whether RandR 1.5 is there; without it DockMonitor answers with the whole screen
 * and Handle turns events away. No rectangle is kept between calls, so DockMonitor asks the server
 * afresh after Handle has returned true.
 */
#include "desktop/XMonitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace desktop {

XMonitors::XMonitors(XDisplay* display) : display_(display) {
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (XRRQueryExtension(display_, &eventBase_, &errorBase) != 0 &&
        XRRQueryVersion(display_, &major, &minor) != 0 && (major > 1 || (major == 1 && minor >= 5))) {
        available_ = true;
        XRRSelectInput(display_, DefaultRootWindow(display_),
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    }
}

PanelPlacement XMonitors::DockMonitor() const {
    const int screen = DefaultScreen(display_);
    PanelPlacement area{0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
    if (!available_) {
        return area;
    }
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display_, DefaultRootWindow(display_), True, &count);
    if (monitors == nullptr) {
        return area;
    }
    // A list of no monitors leaves `chosen` null; then, as with a monitor of no width or height,
    // the whole screen stands.
    const XRRMonitorInfo* chosen = count > 0 ? &monitors[0] : nullptr;
    for (int i = 0; i < count; ++i) {
        if (monitors[i].primary != 0) {
            chosen = &monitors[i];
            break;
        }
    }
    if (chosen != nullptr && chosen->width > 0 && chosen->height > 0) {
        area = {chosen->x, chosen->y, chosen->width, chosen->height};
    }
    XRRFreeMonitors(monitors);
    return area;
}

bool XMonitors::Handle(const XEvent& event) {
    // RandR's events are numbered from the base the server gave: with a base of 89, types 89 and
    // 90 are taken, as RRNotify is 1.
    if (!available_ || event.type < eventBase_ || event.type > eventBase_ + RRNotify) {
        return false;
    }
    // A screen change also updates DisplayWidth and DisplayHeight; Xlib
    // takes the event by a pointer it only reads through.
    XEvent copy = event;
    XRRUpdateConfiguration(&copy);
    return true;
}

} // namespace desktop
