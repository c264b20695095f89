// The stroke gesture rule of the key panels. A pen that comes up outside the
// key it went down on is a stroke, classed by the direction from the
// pen-down point to the release point in four 90-degree sectors. It counts
// only when the release point lies at least (5 - sensitivity) x u pixels
// beyond the key's edge on that side, u being the key's larger drawn side
// (right - left + 1 or bottom - top + 1) divided by 8. What a counted stroke
// does is up to the panel; panels apply the rule only while gestures are on.
#pragma once

#include "platform/Geometry.h"
#include "quillet/keyboard/KeyRecord.h"

#include <cstdint>

namespace quillet {

enum class StrokeDirection { None, Up, Right, Down, Left };

// The direction of a counted stroke, or None: the release lies on the key,
// or not far enough beyond its edge.
StrokeDirection ClassifyStroke(const KeyRecord& key, platform::Point penDown, platform::Point penUp,
                               int32_t sensitivity);

} // namespace quillet
