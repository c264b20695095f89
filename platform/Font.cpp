/*
 * Turns an open FreeType face into pixel metrics and cached glyph bitmaps. The constructor makes a
 * size of its own on the shared face, works out the em and cell heights and fills the metrics;
 * GlyphFor then renders each code point on first use, and the width methods sum the advances it
 * caches. Fonts on one face share its active size and glyph slot, so a font activates its own size
 * before it requests or loads anything. Face keeps the library and the file alive for as long as
 * FreeType may read from them.
 */
#include "platform/Font.h"

#include "platform/FontFace.h"

#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include FT_SIZES_H

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// In pixels, and positive, so a spec of height 0 gets a cell of 16 rather than an em of 16.
constexpr int32_t kDefaultHeight = 16;
// Heights are taken up to this many pixels either way. Far beyond it the
// rasteriser refuses the size, so glyphs stop matching the metrics, and a
// single glyph already takes tens of megabytes at a few thousand pixels.
constexpr int32_t kMaximumHeight = 2048;

int32_t RotationOf(int32_t escapement) {
    // The remainder of a negative number is negative in C++, hence the second round: -900 gives
    // -900, then 2700, and so 3 quarter turns.
    int32_t tenths = ((escapement % 3600) + 3600) % 3600;
    // Adding 450 rounds to the nearest quarter: 449 gives 0 and 450 gives 1. The last remainder
    // brings 3150 and above, which reach 4, back to 0.
    return ((tenths + 450) / 900) % 4;
}

// Unicode's default-ignorable code points: invisible where no font draws
// them, as text renderers show them.
bool IsDefaultIgnorable(char32_t c) {
    return c == 0x00AD || c == 0x034F || c == 0x061C || (c >= 0x115F && c <= 0x1160) ||
           (c >= 0x17B4 && c <= 0x17B5) || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8) ||
           (c >= 0xE0000 && c <= 0xE0FFF);
}

// Rounds to the nearest pixel: 1901 units at 16/2048 pixels per unit are 14.85, so 15.
int32_t Scaled(double units, double pixelsPerUnit) {
    return static_cast<int32_t>(std::lround(units * pixelsPerUnit));
}

} // namespace

// A failed start leaves the pointer null, which Face::Open and the catalog's folder scan test
// before they use it.
FontCatalog::Library::Library() {
    if (FT_Init_FreeType(&library) != 0) {
        library = nullptr;
    }
}

// Each Face holds a shared pointer to the library, so this runs only after the last face has been
// closed.
FontCatalog::Library::~Library() {
    if (library) {
        FT_Done_FreeType(library);
    }
}

// Gives null for a missing library, a missing or empty file, a face FreeType cannot open, or one
// with bitmap sizes only. The Face is allocated before opening because FreeType keeps the address
// of the stream inside it.
std::shared_ptr<Font::Face> Font::Face::Open(std::shared_ptr<FontCatalog::Library> library,
                                             std::shared_ptr<const FontFile> file, int32_t index) {
    if (!library || !library->library || !file || file->size() == 0) {
        return nullptr;
    }
    auto face = std::make_shared<Face>();
    face->library = std::move(library);
    face->file = std::move(file);
    face->stream.size = static_cast<unsigned long>(face->file->size());
    // The stream reaches the file through its face, which outlives it.
    face->stream.descriptor.pointer = face.get();
    // A read of no bytes is a seek: zero when the offset is within the file.
    face->stream.read = [](FT_Stream stream, unsigned long offset, unsigned char* buffer,
                           unsigned long count) -> unsigned long {
        if (count == 0) {
            return offset <= stream->size ? 0 : 1;
        }
        return static_cast<const Face*>(stream->descriptor.pointer)->file->Read(offset, buffer, count);
    };
    FT_Open_Args arguments{};
    arguments.flags = FT_OPEN_STREAM;
    arguments.stream = &face->stream;
    if (FT_Open_Face(face->library->library, &arguments, index, &face->face) != 0) {
        // The destructor closes any face that is not null, so a failed open must leave null here.
        face->face = nullptr;
        return nullptr;
    }
    // Fonts ask for arbitrary sizes, which need outlines. The early return closes the face through
    // the destructor.
    if (!FT_IS_SCALABLE(face->face)) {
        return nullptr;
    }
    return face;
}

Font::Face::~Face() {
    if (face) {
        // Runs before the members are released, while the stream, file and library that FreeType
        // still needs exist.
        FT_Done_Face(face);
    }
}

std::u32string CodePointsOf(TextView text) {
    std::u32string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            result.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                             (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Only this unit is replaced. The next one is decoded on its own, so a lone high
            // surrogate before an A gives U+FFFD and then A.
            result.push_back(0xFFFD);
        } else {
            result.push_back(unit);
        }
    }
    return result;
}

Font::Font(std::shared_ptr<Face> face, const FontSpec& spec, std::filesystem::path file,
           FallbackFinder fallback)
    : face_(std::move(face)), spec_(spec), file_(std::move(file)), fallback_(std::move(fallback)),
      rotation_(RotationOf(spec.escapement)), asciiGlyphs_(128, nullptr) {
    // The clamp also keeps the negation and std::abs below within range for the lowest int32_t.
    int32_t requested =
        spec.height == 0 ? kDefaultHeight : std::clamp(spec.height, -kMaximumHeight, kMaximumHeight);
    // Without a size of its own the font would change the size of the other
    // fonts on its face: it draws nothing instead.
    if (face_ && FT_New_Size(face_->face, &size_) != 0) {
        size_ = nullptr;
        face_.reset();
    }
    if (!face_) {
        file_.clear();
        int32_t cell = std::abs(requested);
        // Made-up metrics, so that layout still works without a face: a cell of 16 gets ascent 12,
        // descent 4 and average width 8, the same advance GlyphFor gives without a face.
        metrics_ = {cell, cell * 4 / 5, cell - cell * 4 / 5, cell / 2, cell, 0, 0};
        return;
    }
    FT_Face ft = face_->face;
    family_ = FromUtf8(ft->family_name ? ft->family_name : "");
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
    double unitsPerEm = ft->units_per_EM > 0 ? ft->units_per_EM : 2048;
    // The cell is what the device measures: the Windows ascent and descent
    // of the OS/2 table, or the horizontal header's when there is none.
    double ascentUnits = 0;
    double cellUnits = 0;
    // FreeType marks an absent OS/2 table with version 0xFFFF. The sum must be positive because
    // cellUnits is a divisor below.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascentUnits = os2->usWinAscent;
        cellUnits = static_cast<double>(os2->usWinAscent) + os2->usWinDescent;
    } else if (ft->ascender - ft->descender > 0) {
        ascentUnits = ft->ascender;
        cellUnits = static_cast<double>(ft->ascender) - ft->descender;
    } else {
        ascentUnits = unitsPerEm * 0.8;
        cellUnits = unitsPerEm;
    }
    double emPixels = 0;
    int32_t cell = 0;
    // With 2048 units per em and a cell of 2384 units, height 20 fixes the cell at 20 and gives an
    // em of 17.18 pixels, while height -16 fixes the em at 16 and gives a cell of 18.625, rounded
    // to 19.
    if (requested > 0) {
        cell = requested;
        emPixels = requested * unitsPerEm / cellUnits;
    } else {
        emPixels = -static_cast<double>(requested);
        cell = std::max(1, Scaled(cellUnits, emPixels / unitsPerEm));
    }
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
    // FreeType takes sizes in 64ths of a pixel, so the fraction of the em survives: 17.18 pixels
    // are sent as 1100.
    request.height = static_cast<FT_Long>(std::lround(emPixels * 64));
    // FT_Request_Size changes whichever size is active on the face, so without this it would
    // resize another font.
    FT_Activate_Size(size_);
    FT_Request_Size(ft, &request);

    double perUnit = emPixels / unitsPerEm;
    metrics_.height = cell;
    metrics_.ascent = std::clamp(Scaled(ascentUnits, perUnit), 0, cell);
    // Taken as the remainder, not scaled by itself, so that ascent and descent add up to the cell
    // whatever the rounding.
    metrics_.descent = cell - metrics_.ascent;
    metrics_.internalLeading = std::max(0, cell - static_cast<int32_t>(std::lround(emPixels)));
    if (hhea) {
        // The horizontal header's full line spacing less the cell, in font units; a negative
        // result counts as no extra space.
        double gap = static_cast<double>(hhea->Line_Gap) + hhea->Ascender - hhea->Descender - cellUnits;
        metrics_.externalLeading = std::max(0, Scaled(gap, perUnit));
    }
    metrics_.maxCharWidth = std::max(1, Scaled(ft->max_advance_width, perUnit));

    bool faceIsBold = (ft->style_flags & FT_STYLE_FLAG_BOLD) != 0 || (os2 && os2->usWeightClass >= 600);
    // Bold is imitated only when the request is for 600 or more and neither the style flag nor the
    // weight class says the face is bold already.
    synthesizeBold_ = spec.weight >= 600 && !faceIsBold;
    synthesizeItalic_ = spec.italic && (ft->style_flags & FT_STYLE_FLAG_ITALIC) == 0;

    if (os2 && os2->xAvgCharWidth > 0 && !synthesizeBold_) {
        metrics_.averageCharWidth = std::max(1, Scaled(os2->xAvgCharWidth, perUnit));
    } else {
        // Emboldening widens the advances, so the table's average no longer holds and a real glyph
        // is measured. This calls GlyphFor, which needs the size, the metrics and both synthesize
        // flags, so it has to stay last.
        metrics_.averageCharWidth = std::max(1, Advance(U'x'));
    }
}

Font::~Font() {
    if (size_ != nullptr) {
        // Done in the body, before face_ is released: closing the face would free its sizes too,
        // and this one would then be freed twice.
        FT_Done_Size(size_);
    }
}

// The reference stays good for the life of the font: glyphs_ never drops an entry, and an
// unordered_map keeps its elements in place when it grows. asciiGlyphs_ relies on the same.
const Glyph& Font::GlyphFor(char32_t codePoint) const {
    if (codePoint < 128 && asciiGlyphs_[codePoint]) {
        return *asciiGlyphs_[codePoint];
    }
    auto found = glyphs_.find(codePoint);
    if (found != glyphs_.end()) {
        return found->second;
    }
    Glyph glyph;
    if (!face_) {
        glyph.advance = metrics_.height / 2;
    } else {
        FT_Face ft = face_->face;
        bool mono = spec_.quality == font_quality::NonAntialiased;
        FT_UInt index = FT_Get_Char_Index(ft, codePoint);
        std::shared_ptr<const Font> other;
        // Control characters are not looked for in other fonts.
        if (index == 0 && codePoint >= 0x20 && fallback_) {
            // Passes the em height, the cell less its internal leading: 19 - 3 = 16.
            other = fallback_(codePoint, std::max(1, metrics_.height - metrics_.internalLeading));
        }
        // Comes after the fallback call, which may build a font on this same face and leave that
        // font's size active.
        FT_Activate_Size(size_);
        FT_Int32 flags = FT_LOAD_DEFAULT | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
        if (other) {
            // Copied into this font's cache, so the fallback search runs once per code point.
            glyph = other->GlyphFor(codePoint);
        } else if (index == 0 && IsDefaultIgnorable(codePoint)) {
            glyph.advance = 0;
        } else if (FT_Load_Glyph(ft, index, flags) == 0) {
            FT_GlyphSlot slot = ft->glyph;
            // Both effects reshape the outline in the slot, so they come before the advance is
            // read and the bitmap rendered.
            if (synthesizeItalic_) {
                FT_GlyphSlot_Oblique(slot);
            }
            if (synthesizeBold_) {
                FT_GlyphSlot_Embolden(slot);
            }
            // From 64ths to whole pixels, rounded: 595 gives 9 and 608 gives 10. It is set before
            // rendering, so a glyph that fails to render still takes its room.
            glyph.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
            if (FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bitmap = slot->bitmap;
                glyph.width = static_cast<int32_t>(bitmap.width);
                glyph.height = static_cast<int32_t>(bitmap.rows);
                glyph.left = slot->bitmap_left;
                glyph.top = slot->bitmap_top;
                glyph.coverage.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
                for (int32_t y = 0; y < glyph.height; ++y) {
                    const unsigned char* row =
                        bitmap.pitch >= 0
                            ? bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch
                            : bitmap.buffer + static_cast<ptrdiff_t>(glyph.height - 1 - y) * -bitmap.pitch;
                    uint8_t* out = glyph.coverage.data() + static_cast<size_t>(y) * glyph.width;
                    for (int32_t x = 0; x < glyph.width; ++x) {
                        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                            // One bit per pixel, highest bit first: x = 10 reads byte 1 with mask
                            // 0x20.
                            out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                        } else {
                            out[x] = row[x];
                        }
                    }
                }
            }
        }
    }
    auto [inserted, unused] = glyphs_.emplace(codePoint, std::move(glyph));
    if (codePoint < 128) {
        asciiGlyphs_[codePoint] = &inserted->second;
    }
    return inserted->second;
}

int32_t Font::TextWidth(TextView text) const {
    int32_t width = 0;
    for (char32_t c : CodePointsOf(text)) {
        width += Advance(c);
    }
    return width;
}

Size Font::Extent(TextView text) const {
    // The height is the cell even for empty text, whose width is 0.
    return {TextWidth(text), metrics_.height};
}

} // namespace platform
