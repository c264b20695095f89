/*
 * Holds the fixed design of the alphabet keyboard as a constant table and gives it out in two
 * ways: as a fresh copy, or as the shared working table that belongs to Layouts(). The column of
 * control characters is also drawn off at compile time into a flat array, which AlphabetPanel's
 * constructor hands to its KeySender. A key's index is its identity throughout: the role
 * constants, the control codes and the language labels all count in this order, so moving a row
 * means changing the constants too. The assertions below the table catch part of such a slip
 * during the build.
 */
#include "quillet/keyboard/AlphabetLayout.h"

#include "quillet/keyboard/LayoutTables.h"

#include <array>

namespace quillet::alphabet_layout {

namespace {

// Short names that keep the table's rows narrow. A key with L is drawn with its label, while N
// marks the upper return part, whose picture sits on the lower part.
constexpr uint8_t L = kLabelGlyph;
constexpr uint8_t N = kNoGlyph;

// Rectangle, face, flags, glyph (strip, frame), no label (the languages
// give them) and the control character sent while Ctrl is held.
constexpr KeyRecord kKeys[kKeyCount] = {
    {0, 0, 19, 16, 1, 0x04, {0, 0}, nullptr, -1},       // 0 switch
    {19, 0, 36, 16, 0, 0x00, {L, 0}, nullptr, -1},      // 1
    {36, 0, 53, 16, 0, 0x00, {L, 0}, nullptr, 0x00},    // 2
    {53, 0, 70, 16, 0, 0x00, {L, 0}, nullptr, -1},      // 3
    {70, 0, 87, 16, 0, 0x00, {L, 0}, nullptr, -1},      // 4
    {87, 0, 104, 16, 0, 0x00, {L, 0}, nullptr, -1},     // 5
    {104, 0, 121, 16, 0, 0x00, {L, 0}, nullptr, 0x1E},  // 6
    {121, 0, 138, 16, 0, 0x00, {L, 0}, nullptr, -1},    // 7
    {138, 0, 155, 16, 0, 0x00, {L, 0}, nullptr, -1},    // 8
    {155, 0, 172, 16, 0, 0x00, {L, 0}, nullptr, -1},    // 9
    {172, 0, 189, 16, 0, 0x00, {L, 0}, nullptr, -1},    // 10
    {189, 0, 205, 16, 0, 0x00, {L, 0}, nullptr, 0x1F},  // 11
    {205, 0, 221, 16, 0, 0x00, {L, 0}, nullptr, -1},    // 12
    {221, 0, 239, 16, 1, 0x02, {1, 5}, nullptr, 0x7F},  // 13 backspace
    {0, 16, 25, 32, 1, 0x02, {2, 4}, nullptr, -1},      // 14
    {25, 16, 43, 32, 0, 0x00, {L, 0}, nullptr, 0x11},   // 15
    {43, 16, 61, 32, 0, 0x00, {L, 0}, nullptr, 0x17},   // 16
    {61, 16, 79, 32, 0, 0x00, {L, 0}, nullptr, 0x05},   // 17
    {79, 16, 97, 32, 0, 0x00, {L, 0}, nullptr, 0x12},   // 18
    {97, 16, 115, 32, 0, 0x00, {L, 0}, nullptr, 0x14},  // 19
    {115, 16, 133, 32, 0, 0x00, {L, 0}, nullptr, 0x19}, // 20
    {133, 16, 151, 32, 0, 0x00, {L, 0}, nullptr, 0x15}, // 21
    {151, 16, 169, 32, 0, 0x00, {L, 0}, nullptr, 0x09}, // 22
    {169, 16, 187, 32, 0, 0x00, {L, 0}, nullptr, 0x0F}, // 23
    {187, 16, 205, 32, 0, 0x00, {L, 0}, nullptr, 0x10}, // 24
    {205, 16, 222, 32, 0, 0x00, {L, 0}, nullptr, 0x1B}, // 25
    {222, 16, 239, 32, 0, 0x00, {L, 0}, nullptr, 0x1D}, // 26
    {0, 32, 29, 48, 1, 0x1A, {2, 0}, nullptr, -1},      // 27 Caps Lock
    {29, 32, 47, 48, 0, 0x00, {L, 0}, nullptr, 0x01},   // 28
    {47, 32, 65, 48, 0, 0x00, {L, 0}, nullptr, 0x13},   // 29
    {65, 32, 83, 48, 0, 0x00, {L, 0}, nullptr, 0x04},   // 30
    {83, 32, 101, 48, 0, 0x00, {L, 0}, nullptr, 0x06},  // 31
    {101, 32, 119, 48, 0, 0x00, {L, 0}, nullptr, 0x07}, // 32
    {119, 32, 137, 48, 0, 0x00, {L, 0}, nullptr, 0x08}, // 33
    {137, 32, 155, 48, 0, 0x00, {L, 0}, nullptr, 0x0A}, // 34
    {155, 32, 173, 48, 0, 0x00, {L, 0}, nullptr, 0x0B}, // 35
    {173, 32, 191, 48, 0, 0x00, {L, 0}, nullptr, 0x0C}, // 36
    {191, 32, 209, 48, 0, 0x00, {L, 0}, nullptr, -1},   // 37
    {209, 32, 227, 48, 0, 0x00, {L, 0}, nullptr, -1},   // 38
    {227, 32, 239, 49, 2, 0x00, {N, 0}, nullptr, 0x0A}, // 39 return, upper part
    {0, 48, 33, 64, 1, 0x1A, {2, 1}, nullptr, -1},      // 40 Shift
    {33, 48, 51, 64, 0, 0x00, {L, 0}, nullptr, 0x1A},   // 41
    {51, 48, 69, 64, 0, 0x00, {L, 0}, nullptr, 0x18},   // 42
    {69, 48, 87, 64, 0, 0x00, {L, 0}, nullptr, 0x03},   // 43
    {87, 48, 105, 64, 0, 0x00, {L, 0}, nullptr, 0x16},  // 44
    {105, 48, 123, 64, 0, 0x00, {L, 0}, nullptr, 0x02}, // 45
    {123, 48, 141, 64, 0, 0x00, {L, 0}, nullptr, 0x0E}, // 46
    {141, 48, 159, 64, 0, 0x00, {L, 0}, nullptr, 0x0D}, // 47
    {159, 48, 177, 64, 0, 0x00, {L, 0}, nullptr, -1},   // 48
    {177, 48, 195, 64, 0, 0x00, {L, 0}, nullptr, -1},   // 49
    {195, 48, 213, 64, 0, 0x00, {L, 0}, nullptr, -1},   // 50
    {213, 48, 239, 64, 3, 0x00, {1, 4}, nullptr, 0x0A}, // 51 return, lower part
    {0, 64, 20, 79, 1, 0x0A, {2, 2}, nullptr, -1},      // 52 Ctrl
    {20, 64, 37, 79, 1, 0x50, {2, 3}, nullptr, -1},     // 53 alternate set
    {37, 64, 56, 79, 1, 0x04, {0, 1}, nullptr, -1},     // 54 switch
    {56, 64, 74, 79, 1, 0x04, {0, 2}, nullptr, -1},     // 55 switch
    {74, 64, 92, 79, 0, 0x00, {L, 0}, nullptr, -1},     // 56
    {92, 64, 110, 79, 0, 0x00, {L, 0}, nullptr, 0x1C},  // 57
    {110, 64, 157, 79, 0, 0x00, {L, 0}, nullptr, 0x20}, // 58
    {157, 64, 175, 79, 1, 0x80, {L, 0}, nullptr, -1},   // 59 language
    {175, 64, 191, 79, 1, 0x02, {1, 0}, nullptr, -1},   // 60 arrow
    {191, 64, 207, 79, 1, 0x02, {1, 1}, nullptr, -1},   // 61 arrow
    {207, 64, 223, 79, 1, 0x02, {1, 2}, nullptr, -1},   // 62 arrow
    {223, 64, 239, 79, 1, 0x02, {1, 3}, nullptr, -1},   // 63 arrow
};

// AlphabetPanel writes kBackspaceFrame plus the shift state into this key's glyph, so the design
// has to start at the unshifted frame, 5, and stay on strip 1.
static_assert(kKeys[kBackspaceKey].glyph.strip == 1 && kKeys[kBackspaceKey].glyph.frame == kBackspaceFrame);
// Return is one key made of two rectangles, 227 to 239 across for the upper part and 213 to 239
// for the lower. Each has a face of its own, and AlphabetPanel presses and releases both together
// through these two indices.
static_assert(kKeys[kReturnUpperKey].face == 2 && kKeys[kReturnLowerKey].face == 3);
static_assert(kKeys[kCapsLockKey].glyph.strip == 2 && kKeys[kShiftKey].glyph.strip == 2 &&
              kKeys[kControlKey].glyph.strip == 2 && kKeys[kAlternateSetKey].glyph.strip == 2);
// AlphabetPanel::OnPenUp chooses what a release does from the flag bits and not from the index, so
// these two keys must carry exactly these bits.
static_assert(kKeys[kAlternateSetKey].flags == 0x50 && kKeys[kLanguageKey].flags == 0x80);

// Copies the code column into an array that can be passed on as a plain pointer. Zero is a real
// code here, sent by key 2, which is why -1 stands for none; key 15, for example, gives codes[15]
// = 0x11.
constexpr std::array<int32_t, kKeyCount> MakeControlCodes() {
    std::array<int32_t, kKeyCount> codes{};
    for (size_t i = 0; i < codes.size(); ++i) {
        codes[i] = kKeys[i].code;
    }
    return codes;
}

// Static storage, so a pointer to it stays valid for as long as the library is loaded.
constexpr std::array<int32_t, kKeyCount> kControlCodes = MakeControlCodes();

} // namespace

// Returned by value: labels, flags or coordinates changed in the result never reach the constant
// design.
KeyTable DesignTable() {
    return KeyTable(kKeys);
}

// Returned by reference: what one caller writes, be it a label, a lock bit or a doubled
// coordinate, is what the next caller finds.
KeyTable& Table() {
    return Layouts().alphabet;
}

// The pointer carries no length; readers must stay below kKeyCount.
const int32_t* ControlCodes() {
    return kControlCodes.data();
}

} // namespace quillet::alphabet_layout
