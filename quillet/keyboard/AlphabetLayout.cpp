#include "quillet/keyboard/AlphabetLayout.h"

#include "quillet/keyboard/LayoutTables.h"

namespace quillet::alphabet_layout {

namespace {

constexpr KeyRecord kDesign[kKeyCount] = {
    {0, 0, 19, 16, 1, 0x04},     {19, 0, 36, 16, 0, 0x00},    {36, 0, 53, 16, 0, 0x00},
    {53, 0, 70, 16, 0, 0x00},    {70, 0, 87, 16, 0, 0x00},    {87, 0, 104, 16, 0, 0x00},
    {104, 0, 121, 16, 0, 0x00},  {121, 0, 138, 16, 0, 0x00},  {138, 0, 155, 16, 0, 0x00},
    {155, 0, 172, 16, 0, 0x00},  {172, 0, 189, 16, 0, 0x00},  {189, 0, 205, 16, 0, 0x00},
    {205, 0, 221, 16, 0, 0x00},  {221, 0, 239, 16, 1, 0x02},  {0, 16, 25, 32, 1, 0x02},
    {25, 16, 43, 32, 0, 0x00},   {43, 16, 61, 32, 0, 0x00},   {61, 16, 79, 32, 0, 0x00},
    {79, 16, 97, 32, 0, 0x00},   {97, 16, 115, 32, 0, 0x00},  {115, 16, 133, 32, 0, 0x00},
    {133, 16, 151, 32, 0, 0x00}, {151, 16, 169, 32, 0, 0x00}, {169, 16, 187, 32, 0, 0x00},
    {187, 16, 205, 32, 0, 0x00}, {205, 16, 222, 32, 0, 0x00}, {222, 16, 239, 32, 0, 0x00},
    {0, 32, 29, 48, 1, 0x1A},    {29, 32, 47, 48, 0, 0x00},   {47, 32, 65, 48, 0, 0x00},
    {65, 32, 83, 48, 0, 0x00},   {83, 32, 101, 48, 0, 0x00},  {101, 32, 119, 48, 0, 0x00},
    {119, 32, 137, 48, 0, 0x00}, {137, 32, 155, 48, 0, 0x00}, {155, 32, 173, 48, 0, 0x00},
    {173, 32, 191, 48, 0, 0x00}, {191, 32, 209, 48, 0, 0x00}, {209, 32, 227, 48, 0, 0x00},
    {227, 32, 239, 49, 2, 0x00}, {0, 48, 33, 64, 1, 0x1A},    {33, 48, 51, 64, 0, 0x00},
    {51, 48, 69, 64, 0, 0x00},   {69, 48, 87, 64, 0, 0x00},   {87, 48, 105, 64, 0, 0x00},
    {105, 48, 123, 64, 0, 0x00}, {123, 48, 141, 64, 0, 0x00}, {141, 48, 159, 64, 0, 0x00},
    {159, 48, 177, 64, 0, 0x00}, {177, 48, 195, 64, 0, 0x00}, {195, 48, 213, 64, 0, 0x00},
    {213, 48, 239, 64, 3, 0x00}, {0, 64, 20, 79, 1, 0x0A},    {20, 64, 37, 79, 1, 0x50},
    {37, 64, 56, 79, 1, 0x04},   {56, 64, 74, 79, 1, 0x04},   {74, 64, 92, 79, 0, 0x00},
    {92, 64, 110, 79, 0, 0x00},  {110, 64, 157, 79, 0, 0x00}, {157, 64, 175, 79, 1, 0x80},
    {175, 64, 191, 79, 1, 0x02}, {191, 64, 207, 79, 1, 0x02}, {207, 64, 223, 79, 1, 0x02},
    {223, 64, 239, 79, 1, 0x02},
};

constexpr GlyphRef kGlyphs[kKeyCount] = {
    {0, 0},           {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0},
    {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0},
    {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {1, 5},           {2, 4},
    {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0},
    {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0},
    {kLabelGlyph, 0}, {kLabelGlyph, 0}, {2, 0},           {kLabelGlyph, 0}, {kLabelGlyph, 0},
    {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0},
    {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kNoGlyph, 0},
    {2, 1},           {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0},
    {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0},
    {kLabelGlyph, 0}, {1, 4},           {2, 2},           {2, 3},           {0, 1},
    {0, 2},           {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0},
    {1, 0},           {1, 1},           {1, 2},           {1, 3},
};

constexpr int32_t kControlCodes[kKeyCount] = {
    -1,   -1,   0x00, -1,   -1,   -1,   0x1E, -1,   -1,   -1,   -1,   0x1F, -1,   0x7F, -1,   0x11,
    0x17, 0x05, 0x12, 0x14, 0x19, 0x15, 0x09, 0x0F, 0x10, 0x1B, 0x1D, -1,   0x01, 0x13, 0x04, 0x06,
    0x07, 0x08, 0x0A, 0x0B, 0x0C, -1,   -1,   0x0A, -1,   0x1A, 0x18, 0x03, 0x16, 0x02, 0x0E, 0x0D,
    -1,   -1,   -1,   0x0A, -1,   -1,   -1,   -1,   -1,   0x1C, 0x20, -1,   -1,   -1,   -1,   -1};

} // namespace

KeyTable DesignTable() {
    return KeyTable(kDesign, kGlyphs);
}

KeyTable& Table() {
    return Layouts().alphabet;
}

const int32_t* ControlCodes() {
    return kControlCodes;
}

} // namespace quillet::alphabet_layout
