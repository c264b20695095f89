// Breaks a text into the lines that DrawText draws: "&" prefixes resolved
// (unless NoPrefix), line breaks honoured (unless SingleLine), and blanks
// used as wrapping points within the width (with WordBreak). Widths are
// measured with the font, so they match what is drawn.
#pragma once

#include "platform/Font.h"
#include "platform/Text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct TextLine {
    std::u32string text;
    // Positions in text of the characters drawn underlined.
    std::vector<int32_t> underlined;
    // Advance sum of text less its trailing blanks at a wrap.
    int32_t width = 0;
};

std::vector<TextLine> LayoutText(const Font& font, TextView text, int32_t width, uint32_t format);

} // namespace platform
