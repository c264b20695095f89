// A 24-bit bitmap in the layout of the device's skin pictures and screen:
// rows stored bottom-up, each pixel blue, green, red, each row padded to a
// multiple of 4 bytes. Everything on the device draws into bitmaps of this
// kind; the screen is one of them.
#pragma once

#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/ZeroedAllocator.h"

#include <cstdint>
#include <vector>

namespace platform {

class Bitmap {
  public:
    Bitmap() = default;
    // A bitmap of the given size filled with black; negative sizes give an
    // empty bitmap.
    Bitmap(int32_t width, int32_t height);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool IsEmpty() const { return width_ == 0 || height_ == 0; }
    // Bytes per row including the padding.
    int32_t Stride() const { return stride_; }
    static int32_t StrideFor(int32_t width) { return (width * 3 + 3) & ~3; }

    // Raw storage, bottom row first.
    uint8_t* Data() { return pixels_.data(); }
    const uint8_t* Data() const { return pixels_.data(); }
    size_t DataSize() const { return pixels_.size(); }

    // Row y counted from the top, as drawing code counts it.
    uint8_t* RowFromTop(int32_t y) { return pixels_.data() + static_cast<size_t>(height_ - 1 - y) * stride_; }
    const uint8_t* RowFromTop(int32_t y) const {
        return pixels_.data() + static_cast<size_t>(height_ - 1 - y) * stride_;
    }

    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Out-of-range reads give black; out-of-range writes do nothing.
    Color GetPixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, Color color);
    void Fill(Color color);

    friend bool operator==(const Bitmap&, const Bitmap&) = default;

  private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t stride_ = 0;
    // Born zero without being written (see ZeroedAllocator).
    std::vector<uint8_t, ZeroedAllocator<uint8_t>> pixels_;
};

} // namespace platform
