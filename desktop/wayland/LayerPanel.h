// The soft input panel on a Wayland desktop: a layer-shell surface as wide
// as the output, anchored to its bottom (or top) edge with an exclusive
// zone, so that windows are laid out above it; or, as a cover, the whole
// output in the overlay layer (the full-screen keyboard). It never takes
// the keyboard focus. It draws the device's picture scaled into shared
// memory buffers at the output's scale, sends only the changed part, and
// follows the output's size and scale. Pointer and touch on it come back
// as pen events in panel pixels.
#pragma once

#include "desktop/Backend.h"
#include "desktop/PanelWindow.h"
#include "desktop/wayland/ShmBuffers.h"
#include "device/HostInput.h"
#include "platform/Bitmap.h"
#include "platform/WindowTypes.h"

#include <utility>
#include <vector>

struct wl_surface;
struct zwlr_layer_surface_v1;

namespace desktop {

class WaylandConnection;

class LayerPanel {
  public:
    // `scale` 0 spans the output's width; otherwise the panel is that many
    // times its own size, centred on the edge.
    LayerPanel(WaylandConnection& connection, int32_t panelWidth, int32_t panelHeight, double scale,
               Edge edge, Surface role);
    ~LayerPanel();
    LayerPanel(const LayerPanel&) = delete;
    LayerPanel& operator=(const LayerPanel&) = delete;

    // Shows the part of `source` (the device's screen, which must stay
    // alive while the panel is) whose top left is at `origin`; `changed`
    // (source pixels) is what is new. Drawn once the compositor has
    // configured the surface and a buffer is free.
    void Present(const platform::Bitmap& source, platform::Point origin, const platform::Rect& changed);
    // Hidden, the surface is gone: nothing is drawn and no space is kept.
    void SetShown(bool shown);
    // Docks the panel at the other edge.
    void MoveTo(Edge edge);
    bool Shown() const { return shown_; }
    // True once the compositor has closed the surface for good.
    bool Closed() const { return closed_; }
    // Follows a change of the output's size or scale (call each turn).
    void FollowOutput();
    // The pen events since the last call, in panel pixels.
    std::vector<platform::InputEvent> TakePen();
    // Whether the other button was pressed on the panel since the last call.
    bool TakeMenuRequest() { return std::exchange(menuRequested_, false); }
    void RequestMenu() { menuRequested_ = true; }

    // Where the panel is on the output, in logical pixels, with the size of
    // the picture shown (for the tap tool's coordinates).
    PanelPlacement Placement() const;
    platform::Size PictureSize() const { return {panelWidth_, panelHeight_}; }

    // Pen input from the seat, in surface coordinates (see WaylandPen).
    enum class PenAction { Down, Move, Up };
    void Pen(PenAction action, double x, double y, uint32_t milliseconds);
    static LayerPanel* FromSurface(wl_surface* surface);

  private:
    static void Configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                          uint32_t height);
    static void Close(void* data, zwlr_layer_surface_v1* surface);
    static void BufferReleased(void* data);
    void CreateSurface();
    void DestroySurface();
    void Layout();
    void Draw(const platform::Rect& changedSource);
    platform::Rect ToBuffer(const platform::Rect& source) const;

    WaylandConnection& connection_;
    int32_t panelWidth_;
    int32_t panelHeight_;
    double scale_;
    Edge edge_;
    Surface role_;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    ShmBuffers buffers_;
    const platform::Bitmap* source_ = nullptr;
    platform::Rect area_;
    platform::Rect pending_;   // source pixels not yet on the screen
    int32_t logicalWidth_ = 0; // the surface's size as configured
    int32_t logicalHeight_ = 0;
    int32_t bufferScale_ = 1;
    PanelPlacement content_; // the picture in buffer pixels
    uint64_t outputGeneration_ = 0;
    bool configured_ = false;
    bool shown_ = true;
    bool closed_ = false;
    bool menuRequested_ = false;
    std::vector<platform::InputEvent> pen_;
    bool penDown_ = false;
    device::ClickCounter clicks_; // in surface pixels, as the X11 panel counts
    platform::Point lastPoint_{};
};

} // namespace desktop
