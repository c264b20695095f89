// The picture an X window of ours shows: a copy of the device's pixels it
// was last given (for exposures, as the device may draw over its own
// meanwhile), scaled into a part of the window in the server's pixel
// format. Only the area the caller says changed is copied and sent.
#pragma once

#include "device/ScreenScaler.h"
#include "platform/Bitmap.h"
#include "platform/Geometry.h"

#include <vector>

// Xlib's types, declared here so that its macros stay out of the files
// that include this header.
struct _XDisplay;
struct _XGC;

namespace device {

class XWindowPicture {
  public:
    XWindowPicture(_XDisplay* display, unsigned long window, PixelFormat format);
    ~XWindowPicture();
    XWindowPicture(const XWindowPicture&) = delete;
    XWindowPicture& operator=(const XWindowPicture&) = delete;

    // A picture of width x height pixels shown in `content` (window
    // pixels). A new size starts a black picture, drawn whole next time.
    void Place(int32_t width, int32_t height, const platform::Rect& content);
    // Takes the picture's pixels from `source`, where the picture's top
    // left is at `origin` (parts outside the source are black): only those
    // in `changed` (picture pixels) are new, unless the whole picture is
    // still to be drawn. Then draws them into the window.
    void Update(const platform::Bitmap& source, platform::Point origin, const platform::Rect& changed);
    // Draws the window pixels `area` again (an exposure).
    void Redraw(const platform::Rect& area);
    // The picture pixel that window pixel (x, y) shows, clamped to the picture.
    platform::Point ToPicture(int32_t x, int32_t y) const;
    const platform::Rect& Content() const { return content_; }
    Scaling Scale() const { return scaling_; }

  private:
    _XDisplay* display_;
    unsigned long window_;
    _XGC* gc_;
    PixelFormat format_;
    platform::Bitmap picture_;
    platform::Rect content_;
    Scaling scaling_;
    bool whole_ = true;
    std::vector<uint8_t> band_;
};

} // namespace device
