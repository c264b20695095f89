// A font: one face at one cell height, weight, slant, quarter-turn rotation
// and rendering quality, as FontCatalog::Create makes it. Fonts are
// immutable to their users; each keeps its own cache of rendered glyphs.
//
// Heights follow the device: a positive height is the cell height
// (ascent + descent), a negative one the character (em) height, so the cell
// is then taller by the internal leading. Advances are whole pixels and are
// summed without kerning, so measured extents and drawn ink agree.
#pragma once

#include "platform/Geometry.h"
#include "platform/Text.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct FT_SizeRec_;

namespace platform {

// Rendering quality values of the device.
namespace font_quality {
constexpr int32_t Default = 0;
constexpr int32_t Draft = 1;
constexpr int32_t Proof = 2;
constexpr int32_t NonAntialiased = 3;
constexpr int32_t Antialiased = 4;
constexpr int32_t ClearType = 5;
} // namespace font_quality

struct FontSpec {
    Text face;
    // Cell height in pixels when positive; character height when negative;
    // 0 takes the default height of 16. Heights beyond 2048 pixels either
    // way are taken as 2048.
    int32_t height = 0;
    int32_t weight = 400;
    bool italic = false;
    // Tenths of a degree, counter-clockwise. Taken as the nearest quarter
    // turn: 900 runs the text upward, 1800 leftward, 2700 downward.
    int32_t escapement = 0;
    // font_quality values; NonAntialiased renders 1-bit glyphs, every other
    // value 8-bit coverage.
    int32_t quality = font_quality::Default;

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

struct TextMetrics {
    int32_t height = 0; // the cell: ascent + descent
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t averageCharWidth = 0;
    int32_t maxCharWidth = 0;
    int32_t internalLeading = 0; // the cell height less the em height
    int32_t externalLeading = 0; // extra space the face suggests between lines
};

// One rendered glyph: 8-bit coverage rows, top row first, placed relative
// to the pen position on the baseline (left to the right, top upwards).
struct Glyph {
    int32_t width = 0;
    int32_t height = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t advance = 0;
    std::vector<uint8_t> coverage;
};

class Font {
  public:
    // Opaque handle to the loaded face; made by FontCatalog only.
    struct Face;

    // A font of the same spec, at this character (em) height, on another
    // face that has the character, or null; asked for the characters this
    // font's face lacks. The em height, not the cell, is kept: faces for
    // scripts with stacked marks have cells far taller than their letters.
    using FallbackFinder = std::function<std::shared_ptr<const Font>(char32_t, int32_t characterHeight)>;

    Font(std::shared_ptr<Face> face, const FontSpec& spec, std::filesystem::path file,
         FallbackFinder fallback = {});
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // What was asked for, and the host file it resolved to (empty when no
    // face could be loaded at all; such a font draws nothing).
    const FontSpec& spec() const { return spec_; }
    const std::filesystem::path& file() const { return file_; }
    // The family name of the face actually used.
    const Text& family() const { return family_; }

    // 0 to 3 quarter turns counter-clockwise.
    int32_t rotation() const { return rotation_; }
    const TextMetrics& metrics() const { return metrics_; }

    // The glyph of one code point (rendered once, then cached). A character
    // the face lacks is drawn from the fallback font that has it; with none,
    // a format character (the direction marks, joiners, variation
    // selectors) draws nothing and takes no room, any other the face's
    // missing-glyph shape.
    const Glyph& GlyphFor(char32_t codePoint) const;
    int32_t Advance(char32_t codePoint) const { return GlyphFor(codePoint).advance; }
    // Sum of the advances of the text's code points, unrotated.
    int32_t TextWidth(TextView text) const;
    // Width and cell height of the text, unrotated (cx along the text).
    Size Extent(TextView text) const;

  private:
    std::shared_ptr<Face> face_;
    // This font's size on the face, which other sizes of the file share:
    // made the face's active size before each glyph is loaded.
    FT_SizeRec_* size_ = nullptr;
    FontSpec spec_;
    std::filesystem::path file_;
    FallbackFinder fallback_;
    Text family_;
    int32_t rotation_ = 0;
    TextMetrics metrics_;
    bool synthesizeBold_ = false;
    bool synthesizeItalic_ = false;
    mutable std::unordered_map<char32_t, Glyph> glyphs_;
    // ASCII glyphs, looked up on every character drawn or measured.
    mutable std::vector<const Glyph*> asciiGlyphs_;
};

// Decodes UTF-16 into code points; a lone surrogate becomes U+FFFD.
std::u32string CodePointsOf(TextView text);

} // namespace platform
