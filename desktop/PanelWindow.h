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

#include "platform/Bitmap.h"
#include "platform/WindowTypes.h"

#include <optional>
#include <string>
#include <vector>

// Xlib's types, declared here so that its macros stay out of the files
// that include this header.
struct _XDisplay;
struct _XGC;
struct _XImage;
union _XEvent;

namespace desktop {

using XDisplay = _XDisplay;
using XWindowId = unsigned long;

enum class Edge { Bottom, Top };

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

// Where a panel of the given size goes on a screen: the full screen width
// (or the panel times `scale` when one is given), its height in proportion.
PanelPlacement PlacePanel(int32_t screenWidth, int32_t screenHeight, int32_t panelWidth, int32_t panelHeight,
                          double scale, Edge edge);
// Where a picture of the given size goes on a screen it is to cover: as
// large as fits with its proportions kept, centred.
PanelPlacement PlaceCover(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height);

// The part of `dirty` (in panel pixels) where `source`, read with the panel
// at `origin`, differs from `shown`, the panel picture on the screen: the
// bounding box of the pixels that changed, empty when none did. Drawing
// code marks whole windows as drawn; only what changed is worth sending.
platform::Rect ChangedPixels(const platform::Bitmap& source, platform::Point origin,
                             const platform::Bitmap& shown, const platform::Rect& dirty);

class PanelWindow {
  public:
    // Opens the window on `display`; nullopt with `error` when it cannot.
    static std::optional<PanelWindow> Open(XDisplay* display, int32_t panelWidth, int32_t panelHeight,
                                           double scale, Edge edge, Role role, std::string& error);
    PanelWindow(const PanelWindow&) = delete;
    PanelWindow& operator=(const PanelWindow&) = delete;
    PanelWindow(PanelWindow&& other) noexcept;
    PanelWindow& operator=(PanelWindow&&) = delete;
    ~PanelWindow();

    XWindowId handle() const { return window_; }
    // Copies the panel's pixels (`area` of `source`, in the panel's size)
    // into the window, scaled; only the part of `changed` (in source
    // pixels) when it is given.
    void Present(const platform::Bitmap& source, const platform::Rect& area,
                 const platform::Rect* changed = nullptr);
    // Handles one X event meant for the window; pen events in panel pixels
    // are appended to `input`. Returns true when the window was closed.
    bool Handle(const _XEvent& event, std::vector<platform::InputEvent>& input);
    void MoveTo(Edge edge);
    // Unmaps or maps the window again (the dock while a cover shows).
    void SetShown(bool shown);
    Edge edge() const { return edge_; }
    double scale() const { return scaleX_; }

  private:
    PanelWindow(XDisplay* display, XWindowId window, int32_t panelWidth, int32_t panelHeight,
                PanelPlacement placement, PanelPlacement content, Edge edge, Role role);
    void SetProperties();
    void SetStrut();
    platform::Point ToPanel(int x, int y) const;
    // Puts the window's pixels of rows and columns [x0, x1) x [y0, y1) on the
    // screen, converted from the source on the way.
    void Draw(const platform::Bitmap& source, const platform::Rect& area, int32_t x0, int32_t y0, int32_t x1,
              int32_t y1);

    XDisplay* display_;
    XWindowId window_;
    _XGC* gc_ = nullptr;
    // The last panel picture, kept for exposures (the device's own copy
    // may be drawn over meanwhile).
    platform::Bitmap picture_;
    int32_t panelWidth_;
    int32_t panelHeight_;
    PanelPlacement placement_; // the window on the screen
    PanelPlacement content_;   // the picture inside the window
    Role role_;
    double scaleX_ = 1;
    double scaleY_ = 1;
    Edge edge_;
    bool penDown_ = false;
    unsigned long lastPress_ = 0;
    platform::Point lastPressPoint_{};
    unsigned long deleteWindow_ = 0;
    unsigned long strutPartialAtom_ = 0; // a dock's, for SetStrut
    unsigned long strutAtom_ = 0;
};

} // namespace desktop
