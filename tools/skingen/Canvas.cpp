/*
 * Keeps a picture as one block of bytes, three per pixel and row after row without padding, so
 * that Row can hand out a whole row as a plain pointer. Negative sizes become zero, which leaves
 * an empty picture where any position counts as outside.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace skingen {

Canvas::Canvas(int width, int height, Rgb fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_ * 3) {
    for (size_t i = 0; i < pixels_.size(); i += 3) {
        pixels_[i] = fill.red;
        pixels_[i + 1] = fill.green;
        pixels_[i + 2] = fill.blue;
    }
}

Rgb Canvas::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {};
    }
    const uint8_t* p = Row(y) + static_cast<ptrdiff_t>(x) * 3;
    return {p[0], p[1], p[2]};
}

void Canvas::Set(int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 3;
    p[0] = colour.red;
    p[1] = colour.green;
    p[2] = colour.blue;
}

Rgb Mix(Rgb from, Rgb to, double amount) {
    amount = std::clamp(amount, 0.0, 1.0);
    // The difference b - a is an int and may be negative, so falling channels work too: 200 to 100
    // at 0.25 gives 175.
    auto channel = [amount](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(std::lround(a + (b - a) * amount));
    };
    return {channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue)};
}

int ScaledPixels(int design, double factor) {
    return static_cast<int>(std::lround(design * factor));
}

} // namespace skingen
