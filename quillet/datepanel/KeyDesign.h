// One record per key of a function panel's layout: its rectangle in the
// 240 x 80 design, face, flags, the strip and frame drawn on it (or its
// label) and its label text. The key panel's parallel tables are derived
// from an array of these at compile time.
#pragma once

#include "quillet/keyboard/KeyRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace quillet {

struct KeyDesign {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t face = 0;
    uint32_t flags = 0;
    GlyphRef glyph{kNoGlyph, 0};
    const char16_t* label = nullptr;
};

// A key that shows frame `frame` of strip `strip`.
constexpr KeyDesign PictureKey(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t face,
                               uint8_t strip, uint8_t frame) {
    return {left, top, right, bottom, face, 0, {strip, frame}, nullptr};
}

// A key that shows its label.
constexpr KeyDesign LabelKey(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t face,
                             const char16_t* label) {
    return {left, top, right, bottom, face, 0, {kLabelGlyph, 0}, label};
}

template <size_t N> constexpr std::array<KeyRecord, N> KeyRecordsOf(const std::array<KeyDesign, N>& keys) {
    std::array<KeyRecord, N> records{};
    for (size_t i = 0; i < N; ++i) {
        records[i] = {keys[i].left, keys[i].top, keys[i].right, keys[i].bottom, keys[i].face, keys[i].flags};
    }
    return records;
}

template <size_t N> constexpr std::array<GlyphRef, N> GlyphsOf(const std::array<KeyDesign, N>& keys) {
    std::array<GlyphRef, N> glyphs{};
    for (size_t i = 0; i < N; ++i) {
        glyphs[i] = keys[i].glyph;
    }
    return glyphs;
}

template <size_t N> constexpr std::array<const char16_t*, N> LabelsOf(const std::array<KeyDesign, N>& keys) {
    std::array<const char16_t*, N> labels{};
    for (size_t i = 0; i < N; ++i) {
        labels[i] = keys[i].label;
    }
    return labels;
}

} // namespace quillet
