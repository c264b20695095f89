// The key table format shared by every skinned panel. A panel is a fixed
// table of KeyRecords, one per key: its rectangle in panel coordinates (a
// 240 x 80 design, doubled once in place on high-resolution screens), the
// face picture it is drawn on, its state flags, the picture strip and frame
// drawn on it or else its text label, and the code the panel gives it.
//
// Rectangles hit-test with left and top inclusive and right and bottom
// exclusive, and are drawn one pixel wider and taller (inclusive of their
// right and bottom edge).
#pragma once

#include <cstdint>

namespace quillet {

struct GlyphRef {
    uint8_t strip = 0;
    uint8_t frame = 0;
};

// GlyphRef::strip values that name no strip.
constexpr uint8_t kLabelGlyph = 0xFF; // the key's text label is drawn instead
constexpr uint8_t kNoGlyph = 0xFE;    // only the face is drawn

struct KeyRecord {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    // Index into the panel's faces; only the low 8 bits count.
    int32_t face = 0;
    uint32_t flags = 0;
    GlyphRef glyph{kNoGlyph, 0};
    // Drawn when glyph.strip is kLabelGlyph; a null label draws nothing.
    const char16_t* label = nullptr;
    // What the panel does with the key (a control character, a key code);
    // -1 for none.
    int32_t code = -1;
};

// Flag bits the key panel base knows; the other bits are the panels' own.
namespace key_flag {
constexpr uint32_t Pressed = 0x01;
constexpr uint32_t Locked = 0x20; // a modifier shown held down
// Either of them draws the key from its pressed half, shifted.
constexpr uint32_t ShownDown = Pressed | Locked;
} // namespace key_flag

} // namespace quillet
