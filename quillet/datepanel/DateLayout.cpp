#include "quillet/datepanel/DateLayout.h"

namespace quillet::date_layout {

namespace {

constexpr KeyRecord kDesign[kKeyCount] = {
    {0, 0, 20, 20, 1, 0},  {0, 20, 20, 40, 1, 0}, {221, 20, 239, 60, 3, 0},
    {0, 40, 20, 60, 1, 0}, {0, 60, 20, 79, 5, 0},
};

constexpr GlyphRef kGlyphs[kKeyCount] = {{0, 0}, {0, 1}, {0, 6}, {0, 3}, {0, 2}};

constexpr const char16_t* kLabels[kKeyCount] = {};

} // namespace

KeyTable& Table() {
    static KeyTable table(kDesign, kGlyphs);
    return table;
}

const char16_t* const* Labels() {
    return kLabels;
}

} // namespace quillet::date_layout
