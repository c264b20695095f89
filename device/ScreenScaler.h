// A device picture scaled into the pixels of a host window, in the pixel
// layout of the host's true-colour visual (its masks, 2, 3 or 4 bytes a
// pixel, either byte order), whatever the scale: whole factors for the
// handheld's window, any factor for the desktop keyboard's panel.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Geometry.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace device {

// How the visual packs red, green and blue into a pixel, as three tables
// from an 8-bit component to its bits in place, and how the pixel is laid
// out in memory.
class PixelFormat {
  public:
    enum class ByteOrder { LeastSignificantFirst, MostSignificantFirst };
    // From the visual's masks (each a run of up to 16 bits).
    PixelFormat(uint32_t redMask, uint32_t greenMask, uint32_t blueMask, int bytesPerPixel = 4,
                ByteOrder order = ByteOrder::LeastSignificantFirst);
    uint32_t Pixel(uint8_t red, uint8_t green, uint8_t blue) const {
        return red_[red] | green_[green] | blue_[blue];
    }
    int BytesPerPixel() const { return bytesPerPixel_; }
    ByteOrder Order() const { return order_; }

  private:
    std::array<uint32_t, 256> red_{};
    std::array<uint32_t, 256> green_{};
    std::array<uint32_t, 256> blue_{};
    int bytesPerPixel_;
    ByteOrder order_;
};

// How a picture fills a window: window pixel (x, y) shows picture pixel
// (floor(x / x-factor), floor(y / y-factor)), clamped to the picture.
struct Scaling {
    double x = 1;
    double y = 1;
};

// Writes the window pixels `window` (a rectangle in window pixels) of
// `picture` scaled by `scaling` into `out`, in `format`, one row of
// window.Width() pixels every `stride` bytes.
void ScalePicture(const platform::Bitmap& picture, Scaling scaling, const PixelFormat& format,
                  const platform::Rect& window, uint8_t* out, size_t stride);

// The window pixels that show the picture pixels `area`, within a window
// part of `bounds` (window pixels).
platform::Rect WindowPixelsOf(Scaling scaling, const platform::Rect& area, const platform::Rect& bounds);

// The whole factor a screen of width x height is shown at in a window on a
// monitor of monitorWidth x monitorHeight: `wanted`, or the largest one
// below it whose window still fits the monitor with room for the window
// manager's frame and panels (never below 1). Inline: the SDL module,
// which links nothing of the device, uses it too.
inline int FittingScale(int width, int height, int wanted, int monitorWidth, int monitorHeight) {
    // A tenth of the monitor is left to the frame, title bar and panels.
    const int roomWidth = monitorWidth - monitorWidth / 10;
    const int roomHeight = monitorHeight - monitorHeight / 10;
    int scale = wanted < 1 ? 1 : wanted;
    while (scale > 1 && (width * scale > roomWidth || height * scale > roomHeight)) {
        --scale;
    }
    return scale;
}

} // namespace device
