// The monitors of an X screen through RandR: the one the panel docks on
// (the primary monitor, else the first), and the notice of a change (another
// resolution, a monitor plugged in or out) that moves the panel to fit.
#pragma once

#include "desktop/PanelWindow.h"

union _XEvent;

namespace desktop {

class XMonitors {
  public:
    // Asks the server for notices of changes to the screen's monitors
    // where it has RandR 1.5.
    explicit XMonitors(XDisplay* display);

    // The area of the monitor the panel docks on; the whole screen where
    // the server tells of no monitors.
    PanelPlacement DockMonitor() const;
    // Whether the event tells of a change to the monitors; it is then
    // taken into Xlib's notion of the screen's size too.
    bool Handle(const _XEvent& event);

  private:
    XDisplay* display_;
    bool available_ = false;
    int eventBase_ = 0;
};

} // namespace desktop
