// Draws short texts into coverage masks with FreeType. A text is drawn at
// the largest pixel size up to the asked one at which its ink fits the mask
// with a margin of one design pixel (at a factor of 2, two pixels).
#pragma once

#include "CoverageMask.h"

#include <string>
#include <vector>

using FT_Library = struct FT_LibraryRec_*;
using FT_Face = struct FT_FaceRec_*;

namespace skingen {

class TextPainter {
  public:
    TextPainter();
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // Empty on success, else what went wrong.
    std::string LoadFont(const std::string& path);

    // Draws UTF-8 text centred in the mask, or from its left margin when
    // alignLeft is set. Empty on success; an error names a character the
    // font lacks or a text that cannot fit.
    std::string Draw(const std::string& text, CoverageMask& mask, int size, double factor, bool alignLeft);
    // The largest size up to `size` at which Draw puts the text into a mask
    // of width x height without making it smaller; 0 when it fits at none.
    int FittingSize(const std::string& text, int width, int height, int size, double factor);

  private:
    std::string CheckGlyphs(const std::string& text, const std::vector<char32_t>& codes) const;
    bool MeasureInk(const std::vector<char32_t>& codes, int pixels, int& left, int& top, int& width,
                    int& height);

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

} // namespace skingen
