/*
 * Holds the keypad's geometry, symbols and labels in three constant tables with the same key
 * index, so a key added or moved in one must be added or moved in the others. Keys run row by row
 * from the left, with 12, 13, 13 and 11 in the rows. The working copy lives in LayoutTables, so a
 * reset of the layouts covers the keypad too.
 */
#include "quillet/keyboard/NumpadLayout.h"

#include "quillet/keyboard/LayoutTables.h"

namespace quillet::numpad_layout {

namespace {

// Left, top, right, bottom, face and flags: key 0 is 20 by 20 with face 1 and the switch flag.
// Neighbours in a row share an edge, as 54 ends key 1 and starts key 2. No key covers 20 to 37 in
// the first row or 0 to 20 in the last.
constexpr KeyRecord kDesign[kKeyCount] = {
    {0, 0, 20, 20, 1, 0x04},     {37, 0, 54, 20, 0, 0x00},    {54, 0, 71, 20, 0, 0x00},
    {71, 0, 88, 20, 0, 0x00},    {88, 0, 105, 20, 0, 0x00},   {105, 0, 123, 20, 0, 0x00},
    {123, 0, 141, 20, 0, 0x00},  {141, 0, 159, 20, 0, 0x00},  {159, 0, 179, 20, 0, 0x00},
    {179, 0, 199, 20, 0, 0x00},  {199, 0, 219, 20, 0, 0x00},  {219, 0, 239, 20, 1, 0x02},
    {0, 20, 20, 40, 1, 0x04},    {20, 20, 37, 40, 0, 0x00},   {37, 20, 54, 40, 0, 0x00},
    {54, 20, 71, 40, 0, 0x00},   {71, 20, 88, 40, 0, 0x00},   {88, 20, 105, 40, 0, 0x00},
    {105, 20, 123, 40, 0, 0x00}, {123, 20, 141, 40, 0, 0x00}, {141, 20, 159, 40, 0, 0x00},
    {159, 20, 179, 40, 0, 0x00}, {179, 20, 199, 40, 0, 0x00}, {199, 20, 219, 40, 0, 0x00},
    {219, 20, 239, 40, 0, 0x00}, {0, 40, 20, 60, 1, 0x04},    {20, 40, 37, 60, 0, 0x00},
    {37, 40, 54, 60, 0, 0x00},   {54, 40, 71, 60, 0, 0x00},   {71, 40, 88, 60, 0, 0x00},
    {88, 40, 105, 60, 0, 0x00},  {105, 40, 123, 60, 0, 0x00}, {123, 40, 141, 60, 0, 0x00},
    {141, 40, 159, 60, 0, 0x00}, {159, 40, 179, 60, 1, 0x02}, {179, 40, 199, 60, 1, 0x02},
    {199, 40, 219, 60, 1, 0x02}, {219, 40, 239, 60, 1, 0x02}, {20, 60, 37, 79, 0, 0x00},
    {37, 60, 54, 79, 0, 0x00},   {54, 60, 71, 79, 0, 0x00},   {71, 60, 88, 79, 0, 0x00},
    {88, 60, 105, 79, 0, 0x00},  {105, 60, 123, 79, 0, 0x00}, {123, 60, 141, 79, 0, 0x00},
    {141, 60, 159, 79, 0, 0x00}, {159, 60, 183, 79, 1, 0x02}, {183, 60, 221, 79, 1, 0x00},
    {221, 60, 239, 79, 1, 0x00},
};

// The first number is the strip and the second the symbol on it: Backspace, key 11, has symbol 5
// of "Arrows". The keys with a strip are exactly those with face 1 in kDesign.
constexpr GlyphRef kGlyphs[kKeyCount] = {
    {0, 0},           {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0},
    {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0},
    {kLabelGlyph, 0}, {1, 5},           {0, 2},           {kLabelGlyph, 0}, {kLabelGlyph, 0},
    {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0},
    {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0},
    {0, 3},           {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0},
    {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {1, 0},
    {1, 1},           {1, 2},           {1, 3},           {kLabelGlyph, 0}, {kLabelGlyph, 0},
    {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0}, {kLabelGlyph, 0},
    {kLabelGlyph, 0}, {2, 4},           {2, 5},           {1, 4},
};

// The flag in kDesign decides what a label means: 0x28 is Down on key 34, which has flag 0x02, but
// "(" on key 43, which has none. Space and carriage return have no flag and count as characters,
// while Tab is a virtual key.
constexpr const char16_t* kLabels[kKeyCount] = {
    u"\x01", // switch: full-screen keyboard
    u"[",    u"]", u"{", u"}",  u"7", u"8", u"9", u"#", u"%", u"=",
    u"\x08", // Backspace
    u"\x02", // switch: function host
    u"^",    u",", u".", u"<",  u">", u"4", u"5", u"6", u"+", u"-", u"*", u"/",
    u"\x03", // switch: alphabet
    u"±",    u"°", u":", u"\\", u"|", u"1", u"2", u"3",
    u"\x28", // Down
    u"\x26", // Up
    u"\x25", // Left
    u"\x27", // Right
    u"$",    u"¢", u"€", u"£",  u"¥", u"(", u"0", u")",
    u"\x09", // Tab
    u"\x20", // space
    u"\x0D", // carriage return
};

} // namespace

KeyTable DesignTable() {
    return KeyTable(kDesign, kGlyphs);
}

KeyTable& Table() {
    return Layouts().numpad;
}

const char16_t* const* Labels() {
    return kLabels;
}

} // namespace quillet::numpad_layout
