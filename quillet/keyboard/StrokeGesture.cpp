/*
 * Compares the point where the pen went down with the point where it came up and names the sector
 * the stroke ran in, or None while the release stays too close to the key.
 */
#include "quillet/keyboard/StrokeGesture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillet {

StrokeDirection ClassifyStroke(const KeyRecord& key, platform::Point penDown, platform::Point penUp,
                               int32_t sensitivity) {
    platform::Rect area{key.left, key.top, key.right, key.bottom};
    if (area.Contains(penUp)) {
        return StrokeDirection::None;
    }
    // Integer division drops the remainder: a larger side of 19 gives a unit of 2, so sensitivity
    // 2 asks for (5 - 2) * 2 = 6 pixels.
    const int32_t unit = std::max(key.bottom - key.top + 1, key.right - key.left + 1) / 8;
    const int32_t distance = (5 - sensitivity) * unit;
    const double angle =
        std::atan2(static_cast<double>(penUp.y - penDown.y), static_cast<double>(penUp.x - penDown.x));
    constexpr double kQuarter = std::numbers::pi / 4;

    StrokeDirection direction = StrokeDirection::None;
    int32_t beyond = 0;
    // Screen y grows downward, so negative angles point up. The diagonals next to Right belong to
    // Right, and those next to Left fall through to the last branch.
    if (angle > -3 * kQuarter && angle < -kQuarter) {
        direction = StrokeDirection::Up;
        beyond = key.top - penUp.y;
    } else if (angle >= -kQuarter && angle <= kQuarter) {
        direction = StrokeDirection::Right;
        beyond = penUp.x - key.right;
    } else if (angle > kQuarter && angle < 3 * kQuarter) {
        direction = StrokeDirection::Down;
        beyond = penUp.y - key.bottom;
    } else {
        direction = StrokeDirection::Left;
        beyond = key.left - penUp.x;
    }
    return beyond >= distance ? direction : StrokeDirection::None;
}

} // namespace quillet
