/*
 * Allocates the pixel buffer and reads or writes it by top-down coordinates, with RowFromTop
 * turning each y into the bottom-up storage row. A default or non-positive size leaves every
 * dimension zero, so Contains rejects each pixel and Fill loops over nothing.
 */
#include "platform/Bitmap.h"

#include <cstddef>

namespace platform {

Bitmap::Bitmap(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    width_ = width;
    height_ = height;
    stride_ = StrideFor(width);
    // Widened before multiplying, so large sizes do not overflow 32 bits. Width 5, height 2:
    // stride 16, 32 bytes.
    pixels_.resize(static_cast<size_t>(stride_) * height_);
}

Color Bitmap::GetPixel(int32_t x, int32_t y) const {
    if (!Contains(x, y)) {
        return 0;
    }
    const uint8_t* p = RowFromTop(y) + static_cast<ptrdiff_t>(x) * 3;
    return Rgb(p[2], p[1], p[0]);
}

void Bitmap::SetPixel(int32_t x, int32_t y, Color color) {
    if (!Contains(x, y)) {
        return;
    }
    uint8_t* p = RowFromTop(y) + static_cast<ptrdiff_t>(x) * 3;
    p[0] = BlueOf(color);
    p[1] = GreenOf(color);
    p[2] = RedOf(color);
}

void Bitmap::Fill(Color color) {
    for (int32_t y = 0; y < height_; ++y) {
        uint8_t* row = RowFromTop(y);
        for (int32_t x = 0; x < width_; ++x) {
            // Padding bytes stay untouched; operator== compares them too.
            row[static_cast<ptrdiff_t>(x) * 3] = BlueOf(color);
            row[x * 3 + 1] = GreenOf(color);
            row[x * 3 + 2] = RedOf(color);
        }
    }
}

} // namespace platform
