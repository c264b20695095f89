// Test helper: encodes small PNG files with chosen chunks, so that each
// decoding step can be checked on known pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skin::testing {

struct PngPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 8;
    int colorType = 2; // PNG_COLOR_TYPE_RGB
    // Packed rows exactly as PNG stores them, top row first.
    std::vector<std::vector<uint8_t>> rows;
    std::vector<uint8_t> palette;                    // RGB triples
    std::vector<uint8_t> transparency;               // tRNS bytes as stored
    std::optional<std::vector<uint16_t>> background; // bKGD values as stored
    std::optional<double> gamma;
    bool interlaced = false;
};

std::string EncodePng(const PngPicture& picture);

// A plain 8-bit RGB picture whose pixel (x, y) is colour(x, y) = 0xRRGGBB.
template <typename Colour> PngPicture RgbPicture(uint32_t width, uint32_t height, Colour colour) {
    PngPicture picture;
    picture.width = width;
    picture.height = height;
    for (uint32_t y = 0; y < height; ++y) {
        std::vector<uint8_t> row;
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t c = colour(x, y);
            row.push_back(static_cast<uint8_t>(c >> 16));
            row.push_back(static_cast<uint8_t>(c >> 8));
            row.push_back(static_cast<uint8_t>(c));
        }
        picture.rows.push_back(row);
    }
    return picture;
}

} // namespace skin::testing
