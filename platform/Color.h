// Colours as the device stores them: 0x00BBGGRR.
#pragma once

#include <cstdint>

namespace platform {

using Color = uint32_t;

constexpr Color Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}
constexpr uint8_t RedOf(Color c) {
    return c & 0xFF;
}
constexpr uint8_t GreenOf(Color c) {
    return (c >> 8) & 0xFF;
}
constexpr uint8_t BlueOf(Color c) {
    return (c >> 16) & 0xFF;
}

// The transparent colour of colour-keyed copies.
constexpr Color kMagenta = Rgb(255, 0, 255);

} // namespace platform
