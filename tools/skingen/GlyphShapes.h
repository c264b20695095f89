// The vector pictures the strips can show by name ("up", "return", "shift",
// "keyboard", ...). Each is drawn centred in its mask at the given scale, so
// the high-resolution picture is drawn at its size, not enlarged.
#pragma once

#include "CoverageMask.h"

#include <string>
#include <vector>

namespace skingen {

// False when the name is not a known shape.
bool DrawShape(const std::string& name, CoverageMask& mask, double factor);
std::vector<std::string> ShapeNames();

} // namespace skingen
