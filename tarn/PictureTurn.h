// Quarter turns of skin pictures, so that one picture serves portrait and
// landscape screens. Pixel (x, y) of the source (top-down, over the
// bitmap's whole row width Ws and height Hs) goes to
//     k = 1: (y, Ws - 1 - x)           against the clock; Hs wide, Ws high
//     k = 2: (Ws - 1 - x, Hs - 1 - y)  same size
//     k = 3: (Hs - 1 - y, x)           with the clock; Hs wide, Ws high
// which agrees with KeyRect::Turned when the picture is as large as the
// screen. The new bitmap's rows are padded to a multiple of 4 pixels.
#pragma once

#include "platform/Bitmap.h"
#include "skin/SkinImage.h"

#include <cstdint>

namespace tarn {

// The bitmap turned k quarter turns (k taken modulo 4; 0 gives a copy).
platform::Bitmap TurnedBitmap(const platform::Bitmap& source, int32_t k);

// Replaces the picture's bitmap by its turned copy; false when the picture
// holds no bitmap.
bool TurnPicture(skin::SkinImage& picture, int32_t k);

} // namespace tarn
