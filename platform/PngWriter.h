// Writes 8-bit RGB PNG files (screenshots, skin pictures, the desktop's
// screen): the file is written beside the target under a temporary name
// and renamed over it, so a failed write never leaves a partial file. No
// gamma, background or time chunks: the same picture always gives the same
// bytes. Returns false on any failure.
#pragma once

#include "platform/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <functional>

namespace platform {

bool WritePng(const Bitmap& bitmap, const std::filesystem::path& path);

struct PngRows {
    int32_t width = 0;
    int32_t height = 0;
    // Row y from the top: width pixels of three bytes each.
    std::function<const uint8_t*(int32_t y)> row;
    bool blueFirst = false;    // blue, green, red (a Bitmap's order) rather than red first
    int compressionLevel = -1; // zlib's 0 to 9; -1 for its default
};

bool WritePng(const PngRows& rows, const std::filesystem::path& path);

} // namespace platform
