/*
 * Stores one coverage value a pixel, starting at 0. Reads outside give 0 and writes outside are
 * dropped, so shapes may overhang the frame.
 */
#include "CoverageMask.h"

#include <algorithm>

namespace skingen {

CoverageMask::CoverageMask(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      values_(static_cast<size_t>(width_) * height_) {}

float CoverageMask::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    return values_[static_cast<size_t>(y) * width_ + x];
}

void CoverageMask::Cover(int x, int y, float amount) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    float& value = values_[static_cast<size_t>(y) * width_ + x];
    // Taking the maximum makes the order of calls irrelevant: 0.25 and then 0.75 leaves 0.75, as
    // does the reverse.
    value = std::max(value, std::clamp(amount, 0.0f, 1.0f));
}

bool CoverageMask::IsEmpty() const {
    return std::all_of(values_.begin(), values_.end(), [](float v) { return v <= 0; });
}

} // namespace skingen
