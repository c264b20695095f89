// The soft input panel on an X11 desktop: a window docked at the bottom (or
// top) of the screen, as wide as the screen, that shows the device's panel
// scaled up and never takes the keyboard focus, so the keys it sends go to
// the program the user is typing into.
//
// Window managers learn what it is from the usual properties: a dock
// window type, input hint off, a strut reserving its height, above and
// sticky states, WM_CLASS "quillet-desktop", _NET_WM_PID and a title.
// Mouse and touch on it come back as pen events in panel pixels.
#pragma once

#include "desktop/Backend.h"
#include "device/HostInput.h"
#include "device/XWindowPicture.h"
#include "platform/Bitmap.h"
#include "platform/WindowTypes.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Xlib's types, declared here so that its macros stay out of the files
// that include this header.
struct _XDisplay;
union _XEvent;

namespace desktop {

using XDisplay = _XDisplay;
using XWindowId = unsigned long;

// A dock holds the soft input panel; a cover shows the whole device screen
// over the whole X screen (the full-screen keyboard), centred and scaled to
// fit. Neither takes the keyboard focus.
enum class Role { Dock, Cover };

struct PanelPlacement {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Where a panel of the given size goes on a monitor (its area on the
// screen): the monitor's whole width with the height in proportion, but
// never taller than a third of the monitor (then narrower, centred); or the
// panel times `scale` when one is given, centred, never taller than the
// monitor. Every backend places its panel by this rule.
PanelPlacement PlacePanel(const PanelPlacement& monitor, int32_t panelWidth, int32_t panelHeight,
                          double scale, Edge edge);
// The factor PlacePanel shows a panel of that size at on the monitor.
double PanelFactor(const PanelPlacement& monitor, int32_t panelWidth, int32_t panelHeight, double scale);
// Where a picture of the given size goes on a screen it is to cover: as
// large as fits with its proportions kept, centred.
PanelPlacement PlaceCover(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height);

class PanelWindow {
  public:
    // Opens the window on `display`, whose screen has `format`: a dock on
    // `monitor` (an area of the screen), a cover over the whole screen.
    static std::unique_ptr<PanelWindow> Open(XDisplay* display, const device::PixelFormat& format,
                                             int32_t panelWidth, int32_t panelHeight, double scale, Edge edge,
                                             Role role, const PanelPlacement& monitor, std::string& error);
    PanelWindow(const PanelWindow&) = delete;
    PanelWindow& operator=(const PanelWindow&) = delete;
    ~PanelWindow();

    XWindowId handle() const { return window_; }
    // Shows the panel's picture: the part of `source` whose top left is at
    // `origin`, of which `changed` (source pixels) is new.
    void Present(const platform::Bitmap& source, platform::Point origin, const platform::Rect& changed);
    // Handles one X event meant for the window; pen events in panel pixels
    // are appended to `input`. Returns true when the window was closed.
    bool Handle(const _XEvent& event, std::vector<platform::InputEvent>& input);
    // Whether the other mouse button was pressed on the dock (it asks for
    // the panel's menu) since the last call.
    bool TakeMenuRequest() { return std::exchange(menuRequested_, false); }
    void MoveTo(Edge edge);
    // Places a dock again on a monitor that changed (another resolution,
    // another primary monitor), for a picture of the given size.
    void Replace(const PanelPlacement& monitor, int32_t panelWidth, int32_t panelHeight);
    // Unmaps or maps the window again (the dock while a cover shows).
    void SetShown(bool shown);
    Edge edge() const { return edge_; }
    // Where the window is on the screen when docked at `edge`.
    platform::Rect AreaAt(Edge edge) const;

  private:
    PanelWindow(XDisplay* display, XWindowId window, const device::PixelFormat& format, int32_t panelWidth,
                int32_t panelHeight, PanelPlacement placement, PanelPlacement content, Edge edge, Role role);
    void SetProperties();
    void SetSizeHints();
    void SetStrut();

    XDisplay* display_;
    XWindowId window_;
    // The panel's picture, kept for exposures.
    device::XWindowPicture picture_;
    PanelPlacement placement_; // the window on the screen
    PanelPlacement monitor_;   // a dock's monitor
    double scale_ = 0;
    Role role_;
    Edge edge_;
    bool penDown_ = false;
    bool menuRequested_ = false;
    device::ClickCounter clicks_;
    unsigned long deleteWindow_ = 0;
    unsigned long strutPartialAtom_ = 0; // a dock's, for SetStrut
    unsigned long strutAtom_ = 0;
};

} // namespace desktop
