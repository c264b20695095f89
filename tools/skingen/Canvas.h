// An RGB picture, rows top-down, as the generator draws it before writing
// it out as PNG.
#pragma once

#include "SkinDescription.h"

#include <cstdint>
#include <vector>

namespace skingen {

class Canvas {
  public:
    Canvas(int width, int height, Rgb fill);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgb Get(int x, int y) const;
    // Out-of-range writes do nothing.
    void Set(int x, int y, Rgb colour);
    const uint8_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_ * 3; }

  private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

// A length of the 240 x 80 design at a display factor, whole or
// fractional, rounded to the nearest pixel.
int ScaledPixels(int design, double factor);

// Linear mix: amount 0 gives from, 1 gives to.
Rgb Mix(Rgb from, Rgb to, double amount);

} // namespace skingen
