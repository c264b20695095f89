// The key table format shared by every skinned panel. A panel is a fixed
// table of KeyRecord rectangles in panel coordinates (a 240 x 80 design,
// doubled once in place on high-resolution screens), each naming its face
// picture and carrying its state flags, and a parallel GlyphRef table naming
// the picture strip and frame drawn on each key.
//
// Rectangles hit-test with left and top inclusive and right and bottom
// exclusive, and are drawn one pixel wider and taller (inclusive of their
// right and bottom edge).
#pragma once

#include <cstdint>

namespace quillet {

struct KeyRecord {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    // Index into the panel's faces; only the low 8 bits count.
    int32_t face = 0;
    uint32_t flags = 0;
};

// Flag bits the key panel base knows; the other bits are the panels' own.
namespace key_flag {
constexpr uint32_t Pressed = 0x01;
constexpr uint32_t Locked = 0x20; // a modifier shown held down
// Either of them draws the key from its pressed half, shifted.
constexpr uint32_t ShownDown = Pressed | Locked;
} // namespace key_flag

struct GlyphRef {
    uint8_t strip = 0;
    uint8_t frame = 0;
};

// GlyphRef::strip values that name no strip.
constexpr uint8_t kLabelGlyph = 0xFF; // the key's text label is drawn instead
constexpr uint8_t kNoGlyph = 0xFE;    // only the face is drawn

} // namespace quillet
