/*
 * Turns a part of a device picture into window pixels by nearest-pixel lookup. PixelFormat works
 * out its component tables once, so that packing a colour is three lookups. ScalePicture maps the
 * window's columns once, then converts each row through templates chosen by pixel width and byte
 * order. WindowPixelsOf goes the other way, from a changed picture area to the window pixels to
 * redraw.
 */
#include "device/ScreenScaler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace device {

namespace {

// Scales each 8-bit component to the mask's width and shifts it into place. For mask 0xF800 the
// shift is 11 and top is 31, so 128 becomes (3968 + 127) / 255 = 16, stored as 0x8000. An empty
// mask gives zeros, adding nothing to the pixel.
std::array<uint32_t, 256> ComponentTable(uint32_t mask) {
    std::array<uint32_t, 256> table{};
    if (mask == 0) {
        return table;
    }
    const int shift = std::countr_zero(mask);
    // At 16 bits the product below, at most 255 * 65535, still fits 32 bits.
    const int bits = std::min(16, std::popcount(mask));
    const uint32_t top = (1U << bits) - 1;
    for (uint32_t value = 0; value < 256; ++value) {
        // Rounded, so that 255 is the mask's whole run and 0 is 0.
        table[value] = (((value * top + 127) / 255) << shift) & mask;
    }
    return table;
}

// Writes byte by byte, so the result doesn't depend on the host's own byte order or on alignment.
// With three bytes, 0x123456 is stored as 12 34 56 most significant first, else as 56 34 12.
template <int Bytes, PixelFormat::ByteOrder Order> void Store(uint8_t* to, uint32_t value) {
    for (int i = 0; i < Bytes; ++i) {
        const int shift = Order == PixelFormat::ByteOrder::MostSignificantFirst ? 8 * (Bytes - 1 - i) : 8 * i;
        to[i] = static_cast<uint8_t>(value >> shift);
    }
}

// One row of window pixels from one picture row, through the column table.
template <int Bytes, PixelFormat::ByteOrder Order>
void ScaleRow(const uint8_t* row, const std::vector<int32_t>& columns, const PixelFormat& format,
              uint8_t* out) {
    // No column is negative, so the first pixel is always looked up.
    int32_t previous = -1;
    uint32_t value = 0;
    for (const int32_t column : columns) {
        // Scaled up, most pixels repeat the one before.
        if (column != previous) {
            const uint8_t* pixel = row + static_cast<size_t>(column) * 3;
            // The device keeps blue, green, red.
            value = format.Pixel(pixel[2], pixel[1], pixel[0]);
            previous = column;
        }
        Store<Bytes, Order>(out, value);
        out += Bytes;
    }
}

template <PixelFormat::ByteOrder Order>
void ScaleRowOfWidth(const uint8_t* row, const std::vector<int32_t>& columns, const PixelFormat& format,
                     uint8_t* out) {
    switch (format.BytesPerPixel()) {
    case 2:
        ScaleRow<2, Order>(row, columns, format, out);
        break;
    case 3:
        ScaleRow<3, Order>(row, columns, format, out);
        break;
    // The constructor clamps the size to 2 to 4, so this is 4.
    default:
        ScaleRow<4, Order>(row, columns, format, out);
        break;
    }
}

// At factor 1.5, window pixel 4 shows picture pixel 2. The clamp holds positions beyond the
// picture to its edge and needs a size of at least 1, which ScalePicture's empty check ensures.
int32_t PictureIndex(int32_t window, double factor, int32_t size) {
    return std::clamp(static_cast<int32_t>(window / factor), 0, size - 1);
}

} // namespace

PixelFormat::PixelFormat(uint32_t redMask, uint32_t greenMask, uint32_t blueMask, int bytesPerPixel,
                         ByteOrder order)
    : red_(ComponentTable(redMask)), green_(ComponentTable(greenMask)), blue_(ComponentTable(blueMask)),
      bytesPerPixel_(std::clamp(bytesPerPixel, 2, 4)), order_(order) {}

void ScalePicture(const platform::Bitmap& picture, Scaling scaling, const PixelFormat& format,
                  const platform::Rect& window, uint8_t* out, size_t stride) {
    if (window.IsEmpty() || picture.IsEmpty() || scaling.x <= 0 || scaling.y <= 0) {
        return;
    }
    std::vector<int32_t> columns(static_cast<size_t>(window.Width()));
    for (int32_t x = 0; x < window.Width(); ++x) {
        // Counted from the window's origin, not the rectangle's, so a partial redraw lines up with
        // a full one.
        columns[static_cast<size_t>(x)] = PictureIndex(window.left + x, scaling.x, picture.Width());
    }
    const size_t rowBytes = columns.size() * static_cast<size_t>(format.BytesPerPixel());
    int32_t previous = -1;
    for (int32_t y = 0; y < window.Height(); ++y, out += stride) {
        const int32_t pictureY = PictureIndex(window.top + y, scaling.y, picture.Height());
        // Most rows of a picture scaled up repeat the one above.
        if (pictureY == previous) {
            // The first row never gets here, as previous starts at -1, so there is always a
            // finished row above. Only the pixels are copied, not the rest of the stride.
            std::memcpy(out, out - stride, rowBytes);
            continue;
        }
        previous = pictureY;
        const uint8_t* row = picture.RowFromTop(pictureY);
        if (format.Order() == PixelFormat::ByteOrder::MostSignificantFirst) {
            ScaleRowOfWidth<PixelFormat::ByteOrder::MostSignificantFirst>(row, columns, format, out);
        } else {
            ScaleRowOfWidth<PixelFormat::ByteOrder::LeastSignificantFirst>(row, columns, format, out);
        }
    }
}

platform::Rect WindowPixelsOf(Scaling scaling, const platform::Rect& area, const platform::Rect& bounds) {
    if (area.IsEmpty()) {
        return {};
    }
    // Rounded outward so that pixels only partly covered are redrawn too: at factor 1.5, picture
    // column 1 spans 1.5 to 3 and gives window pixels 1 and 2.
    const platform::Rect pixels{static_cast<int32_t>(std::floor(area.left * scaling.x)),
                                static_cast<int32_t>(std::floor(area.top * scaling.y)),
                                static_cast<int32_t>(std::ceil(area.right * scaling.x)),
                                static_cast<int32_t>(std::ceil(area.bottom * scaling.y))};
    return pixels.Intersect(bounds);
}

} // namespace device
