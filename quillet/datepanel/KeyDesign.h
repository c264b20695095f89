// Shorthands for the records of a function panel's layout: a key that
// shows a frame of a picture strip, and a key that shows its label.
#pragma once

#include "quillet/keyboard/KeyRecord.h"

#include <cstdint>

namespace quillet {

// A key that shows frame `frame` of strip `strip`.
constexpr KeyRecord PictureKey(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t face,
                               uint8_t strip, uint8_t frame) {
    return {left, top, right, bottom, face, 0, {strip, frame}, nullptr, -1};
}

// A key that shows its label.
constexpr KeyRecord LabelKey(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t face,
                             const char16_t* label) {
    return {left, top, right, bottom, face, 0, {kLabelGlyph, 0}, label, -1};
}

} // namespace quillet
