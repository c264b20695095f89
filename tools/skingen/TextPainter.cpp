/*
 * Fits and draws short texts with FreeType. Draw and FittingSize both decode the text, check that
 * the font has its glyphs, and then try sizes downwards, measuring the ink with MeasureInk until
 * it fits. They share the one loaded face, whose pixel size and glyph slot change with each
 * measurement, so a TextPainter holds state even between calls that only measure. LoadFont must
 * succeed before either can give a result.
 */
#include "TextPainter.h"

#include "Canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <vector>

namespace skingen {

namespace {

// Joins each lead byte with its continuation bytes, six bits at a time. For the bytes C3 A9, the
// lead gives 3 and the next byte 0x29, so the code is 3 * 64 + 41 = 233. The input is not
// validated; a sequence cut off by the end of the text yields the bits read so far.
std::vector<char32_t> DecodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t code = extra == 0 ? c : c & (0x3F >> extra);
        ++i;
        for (int k = 0; k < extra && i < text.size(); ++k, ++i) {
            code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        }
        out.push_back(code);
    }
    return out;
}

// The extremes start inverted, so the first glyph with ink sets all four sides and a box that was
// never touched reports itself empty.
struct InkBox {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    [[nodiscard]] bool Empty() const { return left > right; }
};

// A design pixel's margin at the factor, never less than a pixel.
int Margin(double factor) {
    return std::max(1, ScaledPixels(1, factor));
}

} // namespace

TextPainter::TextPainter() {
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
    }
}

TextPainter::~TextPainter() {
    // The face belongs to the library, so it has to be released first.
    if (face_) {
        FT_Done_Face(face_);
    }
    if (library_) {
        FT_Done_FreeType(library_);
    }
}

std::string TextPainter::LoadFont(const std::string& path) {
    if (!library_) {
        return "FreeType did not start";
    }
    // The old face goes before the new one is opened, so after a failed load no font is left and
    // later calls report that.
    if (face_) {
        FT_Done_Face(face_);
        face_ = nullptr;
    }
    if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
        face_ = nullptr;
        return "cannot load the font " + path;
    }
    return {};
}

// Also guards the face for its callers: MeasureInk uses it without a check of its own.
std::string TextPainter::CheckGlyphs(const std::string& text, const std::vector<char32_t>& codes) const {
    if (!face_) {
        return "no font loaded";
    }
    for (char32_t code : codes) {
        if (FT_Get_Char_Index(face_, code) == 0) {
            return "the font has no glyph for U+" + std::to_string(static_cast<unsigned>(code)) + " in \"" +
                   text + "\"";
        }
    }
    return {};
}

// The ink's width and height at a pixel size, measured on a pen line at
// y = 0; false when FreeType cannot draw a character.
bool TextPainter::MeasureInk(const std::vector<char32_t>& codes, int pixels, int& left, int& top, int& width,
                             int& height) {
    FT_Set_Pixel_Sizes(face_, 0, pixels);
    InkBox box;
    int penX = 0;
    for (char32_t code : codes) {
        if (FT_Load_Char(face_, code, FT_LOAD_RENDER) != 0) {
            return false;
        }
        FT_GlyphSlot glyph = face_->glyph;
        if (glyph->bitmap.width > 0 && glyph->bitmap.rows > 0) {
            box.left = std::min(box.left, penX + glyph->bitmap_left);
            box.right =
                std::max(box.right, penX + glyph->bitmap_left + static_cast<int>(glyph->bitmap.width));
            // FreeType counts bitmap_top upwards from the pen line while the mask's y grows
            // downwards, hence the minus sign.
            box.top = std::min(box.top, -glyph->bitmap_top);
            box.bottom = std::max(box.bottom, -glyph->bitmap_top + static_cast<int>(glyph->bitmap.rows));
        }
        // The advance is in 64ths of a pixel, so the shift gives whole pixels. Draw moves its pen
        // the same way; if the two differed, the measured box would not match the drawn ink.
        penX += static_cast<int>(glyph->advance.x >> 6);
    }
    if (box.Empty()) {
        left = top = width = height = 0;
    } else {
        left = box.left;
        top = box.top;
        width = box.right - box.left;
        height = box.bottom - box.top;
    }
    return true;
}

// Steps through design sizes, where Draw steps through single pixels. Its fit test must stay the
// same as Draw's, or Draw would shrink a text that was promised to fit. The smallest size tried is
// 4, so asking for less gives 0.
int TextPainter::FittingSize(const std::string& text, int width, int height, int size, double factor) {
    const std::vector<char32_t> codes = DecodeUtf8(text);
    if (!CheckGlyphs(text, codes).empty()) {
        return 0;
    }
    const int margin = Margin(factor);
    for (int fitting = size; fitting >= 4; --fitting) {
        int left = 0;
        int top = 0;
        int inkWidth = 0;
        int inkHeight = 0;
        if (!MeasureInk(codes, ScaledPixels(fitting, factor), left, top, inkWidth, inkHeight)) {
            return 0;
        }
        if (inkWidth <= width - 2 * margin && inkHeight <= height - margin) {
            return fitting;
        }
    }
    return 0;
}

std::string TextPainter::Draw(const std::string& text, CoverageMask& mask, int size, double factor,
                              bool alignLeft) {
    std::vector<char32_t> codes = DecodeUtf8(text);
    if (std::string error = CheckGlyphs(text, codes); !error.empty()) {
        return error;
    }
    const int margin = Margin(factor);
    for (int pixels = ScaledPixels(size, factor); pixels >= ScaledPixels(4, factor); --pixels) {
        int left = 0;
        int top = 0;
        int inkWidth = 0;
        int inkHeight = 0;
        if (!MeasureInk(codes, pixels, left, top, inkWidth, inkHeight)) {
            return "FreeType cannot draw \"" + text + "\"";
        }
        // A text without ink, such as a space, is valid and leaves the mask as it was.
        if (inkWidth == 0 && inkHeight == 0) {
            return {};
        }
        // The width gives up a margin on each side, the height only one in all.
        if (inkWidth > mask.Width() - 2 * margin || inkHeight > mask.Height() - margin) {
            continue;
        }
        // Subtracting `left` puts the ink, not the pen, in the middle. In a mask 40 wide, ink 21
        // wide with left 2 gives an origin of 9 - 2 = 7, so the ink starts at 9, with 9 pixels
        // free before it and 10 after.
        int originX = alignLeft ? margin - left : (mask.Width() - inkWidth) / 2 - left;
        int originY = (mask.Height() - inkHeight) / 2 - top;
        int penX = 0;
        for (char32_t code : codes) {
            // MeasureInk has left the face at this pixel size and has loaded these glyphs once
            // already. Each load overwrites the slot, so a bitmap must be copied before the next
            // character is loaded.
            FT_Load_Char(face_, code, FT_LOAD_RENDER);
            FT_GlyphSlot glyph = face_->glyph;
            const FT_Bitmap& bitmap = glyph->bitmap;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                for (unsigned column = 0; column < bitmap.width; ++column) {
                    // Rows are `pitch` bytes apart, which can be more than the bitmap's width.
                    unsigned char value = bitmap.buffer[row * bitmap.pitch + column];
                    mask.Cover(originX + penX + glyph->bitmap_left + static_cast<int>(column),
                               originY - glyph->bitmap_top + static_cast<int>(row),
                               static_cast<float>(value) / 255.0f);
                }
            }
            penX += static_cast<int>(glyph->advance.x >> 6);
        }
        return {};
    }
    return "\"" + text + "\" does not fit a frame of " + std::to_string(mask.Width()) + " x " +
           std::to_string(mask.Height());
}

} // namespace skingen
