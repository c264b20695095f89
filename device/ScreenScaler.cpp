/*
 * Enlarges rows of the 24-bit device screen into 32-bit window pixels. PixelFormat does the colour
 * arithmetic once, in tables, so ScaleRows needs only three lookups per device pixel.
 */
#include "device/ScreenScaler.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace device {

namespace {

std::array<uint32_t, 256> ComponentTable(uint32_t mask) {
    std::array<uint32_t, 256> table{};
    if (mask == 0) {
        return table;
    }
    const int shift = std::countr_zero(mask);
    // The limit of 16 bits keeps value * top within 32 bits. For the mask 0xF800, shift is 11 and
    // top is 31; the value 128 gives (3968 + 127) / 255 = 16, placed as 0x8000.
    const int bits = std::min(16, std::popcount(mask));
    const uint32_t top = (1U << bits) - 1;
    for (uint32_t value = 0; value < 256; ++value) {
        // Rounded, so that 255 is the mask's whole run and 0 is 0.
        table[value] = (((value * top + 127) / 255) << shift) & mask;
    }
    return table;
}

} // namespace

PixelFormat::PixelFormat(uint32_t redMask, uint32_t greenMask, uint32_t blueMask)
    : red_(ComponentTable(redMask)), green_(ComponentTable(greenMask)), blue_(ComponentTable(blueMask)) {}

void ScaleRows(const platform::Bitmap& screen, int32_t scale, const PixelFormat& format, int32_t firstRow,
               int32_t rowCount, uint32_t* out) {
    const int32_t width = screen.Width();
    const auto outWidth = static_cast<size_t>(width) * static_cast<size_t>(scale);
    for (int32_t row = 0; row < rowCount; ++row) {
        const uint8_t* pixel = screen.RowFromTop(firstRow + row);
        // `out` begins at firstRow, so the offset counts from `row` alone. With a width of 240 and
        // scale 2, row 1 starts at pixel 960.
        uint32_t* line = out + static_cast<size_t>(row) * static_cast<size_t>(scale) * outWidth;
        uint32_t* to = line;
        for (int32_t x = 0; x < width; ++x, pixel += 3) {
            // The device keeps blue, green, red.
            const uint32_t value = format.Pixel(pixel[2], pixel[1], pixel[0]);
            to = std::fill_n(to, scale, value);
        }
        // The other rows of the square repeat the first.
        for (int32_t copy = 1; copy < scale; ++copy) {
            std::memcpy(line + static_cast<size_t>(copy) * outWidth, line, outWidth * sizeof(uint32_t));
        }
    }
}

} // namespace device
