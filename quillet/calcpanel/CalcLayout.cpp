#include "quillet/calcpanel/CalcLayout.h"

namespace quillet::calc_layout {

namespace {

constexpr KeyRecord kDesign[kKeyCount] = {
    {0, 0, 20, 20, 2, 0},
    {0, 20, 20, 40, 2, 0},
    {0, 40, 20, 60, 2, 0},
    {0, 60, 20, 79, 3, 0},
};

constexpr GlyphRef kGlyphs[kKeyCount] = {{0, 0}, {0, 1}, {0, 3}, {0, 4}};

constexpr const char16_t* kLabels[kKeyCount] = {};

constexpr int32_t kNoCode = -1;
constexpr int32_t kKeyCodes[kKeyCodeCount] = {
    kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode,
    kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode,
    kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode,
    kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode,
    kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode,
    kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode, kNoCode,
};

} // namespace

KeyTable& Table() {
    static KeyTable table(kDesign, kGlyphs);
    return table;
}

const char16_t* const* Labels() {
    return kLabels;
}

const int32_t* KeyCodes() {
    return kKeyCodes;
}

} // namespace quillet::calc_layout
