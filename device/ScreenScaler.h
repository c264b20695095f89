// The device screen scaled up by a whole factor into 32-bit pixels of a
// host window's true-colour visual, each device pixel a square of
// scale x scale window pixels.
#pragma once

#include "platform/Bitmap.h"

#include <array>
#include <cstdint>

namespace device {

// How the visual packs red, green and blue into a pixel, as three tables
// from an 8-bit component to its bits in place.
class PixelFormat {
  public:
    // From the visual's masks (each a run of up to 16 bits).
    PixelFormat(uint32_t redMask, uint32_t greenMask, uint32_t blueMask);
    uint32_t Pixel(uint8_t red, uint8_t green, uint8_t blue) const {
        return red_[red] | green_[green] | blue_[blue];
    }

  private:
    std::array<uint32_t, 256> red_{};
    std::array<uint32_t, 256> green_{};
    std::array<uint32_t, 256> blue_{};
};

// Writes screen rows [firstRow, firstRow + rowCount) (counted from the top)
// scaled up into `out`: rowCount * scale rows of screen.Width() * scale
// pixels, one after the other without padding.
void ScaleRows(const platform::Bitmap& screen, int32_t scale, const PixelFormat& format, int32_t firstRow,
               int32_t rowCount, uint32_t* out);

} // namespace device
