// Writes a canvas as an 8-bit RGB PNG without gamma, background or time
// chunks, so the same picture always gives the same bytes and the device's
// decoder applies no conversion.
#pragma once

#include "Canvas.h"

#include <string>

namespace skingen {

// Shipped pictures are made as small as they can be; pictures made while a
// keyboard starts are made quickly.
enum class PngCompression { Smallest, Fastest };

// Returns an empty text on success, else what went wrong.
std::string WritePng(const Canvas& canvas, const std::string& path,
                     PngCompression compression = PngCompression::Smallest);

} // namespace skingen
