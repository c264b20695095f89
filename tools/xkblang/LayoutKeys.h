// What a keyboard layout types on each of the alphabet keyboard's layout
// keys: the character of each of the first four shift levels, 0 where the
// level is empty, a dead key or not a single character of the Basic
// Multilingual Plane (a variant label holds UTF-16 code units).
#pragma once

#include "PanelPositions.h"

#include <array>
#include <string>

namespace xkblang {

struct KeyLevels {
    // Level 1 (plain), 2 (Shift), 3 (AltGr) and 4 (AltGr and Shift).
    std::array<char16_t, 4> characters{};
    // Whether the layout puts anything on the level: a character, or one
    // that has no character here (a dead key, several characters at once).
    std::array<bool, 4> defined{};
};

struct LayoutKeys {
    // In the order of kPanelPositions.
    std::array<KeyLevels, kPanelPositions.size()> keys{};
};

} // namespace xkblang
