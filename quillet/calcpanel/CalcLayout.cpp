/*
 * Describes each key of the panel in one compile-time row and derives from the rows the two tables
 * that callers use. MakeRecords takes the key record out of each row for DesignTable and Table;
 * MakeKeyCodes lays both sets of codes end to end for KeyCodes. Static assertions tie the row
 * numbers to the named keys and to the function sets, so a row moved by mistake stops the build.
 * Only the table returned by Table can change at run time.
 */
#include "quillet/calcpanel/CalcLayout.h"

#include <array>

namespace quillet::calc_layout {

namespace {

// The record's code is the key's code in the arithmetic set.
struct CalcKey {
    KeyRecord record;
    // The code in the trigonometric set (keys 33 to 44).
    int32_t trigonometryCode{};
    // Set for the digits, the parentheses, delete and the two caret keys; the point and sign keys
    // do not repeat.
    bool repeats{};
};

constexpr uint8_t L = kLabelGlyph;
// Marks a key without a code in that set. The same -1 is calc_code::None, which the display
// ignores apart from clearing its mark and repainting.
constexpr int32_t X = -1;

// The row number is the key's index, so rows cannot be reordered freely. Neighbours share an edge:
// key 1 ends at x 149, where key 2 begins. Digit codes are 17 plus the digit, so "7" has 24. In
// the trigonometric set the upper row holds the even codes 50 to 58 and the lower row pi and then
// the odd ones, so asin (51) lies right under sin (50).
constexpr CalcKey kKeys[kKeyCount] = {
    {{0, 0, 20, 20, 2, 0, {0, 0}, nullptr, X}, X, false},             // 0 full-screen keyboard
    {{131, 0, 149, 20, 0, 0, {L, 0}, u"7", 24}, X, true},             // 1
    {{149, 0, 167, 20, 0, 0, {L, 0}, u"8", 25}, X, true},             // 2
    {{167, 0, 185, 20, 0, 0, {L, 0}, u"9", 26}, X, true},             // 3
    {{185, 0, 203, 20, 2, 0, {2, 0}, nullptr, 30}, X, false},         // 4 divide
    {{203, 0, 221, 20, 2, 0, {2, 4}, nullptr, 33}, X, false},         // 5 memory store
    {{221, 0, 239, 20, 4, 0, {2, 7}, nullptr, 38}, X, false},         // 6 clear all
    {{0, 20, 20, 40, 2, 0, {0, 1}, nullptr, X}, X, false},            // 7 keypad
    {{131, 20, 149, 40, 0, 0, {L, 0}, u"4", 21}, X, true},            // 8
    {{149, 20, 167, 40, 0, 0, {L, 0}, u"5", 22}, X, true},            // 9
    {{167, 20, 185, 40, 0, 0, {L, 0}, u"6", 23}, X, true},            // 10
    {{185, 20, 203, 40, 2, 0, {2, 1}, nullptr, 29}, X, false},        // 11 times
    {{203, 20, 221, 40, 2, 0, {2, 5}, nullptr, 34}, X, false},        // 12 memory recall
    {{221, 20, 239, 60, 5, 0, {2, 8}, nullptr, 36}, X, false},        // 13 equal
    {{0, 40, 20, 60, 2, 0, {0, 3}, nullptr, X}, X, false},            // 14 alphabet
    {{131, 40, 149, 60, 0, 0, {L, 0}, u"1", 18}, X, true},            // 15
    {{149, 40, 167, 60, 0, 0, {L, 0}, u"2", 19}, X, true},            // 16
    {{167, 40, 185, 60, 0, 0, {L, 0}, u"3", 20}, X, true},            // 17
    {{185, 40, 203, 60, 2, 0, {2, 2}, nullptr, 31}, X, false},        // 18 minus
    {{203, 40, 221, 60, 2, 0, {2, 6}, nullptr, 35}, X, false},        // 19 memory clear
    {{0, 60, 20, 79, 3, 0, {0, 4}, nullptr, X}, X, false},            // 20 tip calculator
    {{131, 60, 149, 79, 0, 0, {L, 0}, u"0", 17}, X, true},            // 21
    {{149, 60, 167, 79, 0, 0, {L, 0}, u"+/-", 27}, X, false},         // 22 "(-"
    {{167, 60, 185, 79, 0, 0, {L, 0}, u".", 28}, X, false},           // 23
    {{185, 60, 203, 79, 2, 0, {2, 3}, nullptr, 32}, X, false},        // 24 plus
    {{203, 60, 221, 79, 2, 0, {2, 9}, nullptr, 37}, X, false},        // 25 "[ans]"
    {{221, 60, 239, 79, 2, 0, {2, 10}, nullptr, X}, X, false},        // 26 send
    {{20, 32, 39, 48, 1, 0, {1, 0}, nullptr, X}, X, false},           // 27 function set
    {{39, 32, 58, 48, 1, 0, {1, 1}, nullptr, 9}, X, true},            // 28 "("
    {{58, 32, 77, 48, 1, 0, {1, 2}, nullptr, 10}, X, true},           // 29 ")"
    {{77, 32, 95, 48, 1, 0, {1, 3}, nullptr, 12}, X, true},           // 30 delete
    {{95, 32, 113, 48, 1, 0, {1, 4}, nullptr, 13}, X, true},          // 31 caret left
    {{113, 32, 131, 48, 1, 0, {1, 5}, nullptr, 14}, X, true},         // 32 caret right
    {{20, 48, 39, 64, 1, 0, {3, kCycleFrame}, nullptr, X}, X, false}, // 33 format / unit
    {{39, 48, 58, 64, 1, 0, {3, 0}, nullptr, 39}, 50, false},         // 34 1/x, sin
    {{58, 48, 77, 64, 1, 0, {3, 1}, nullptr, 40}, 52, false},         // 35 log, cos
    {{77, 48, 95, 64, 1, 0, {3, 2}, nullptr, 41}, 54, false},         // 36 10^x, tan
    {{95, 48, 113, 64, 1, 0, {3, 3}, nullptr, 42}, 56, false},        // 37 ln, csc
    {{113, 48, 131, 64, 1, 0, {3, 4}, nullptr, 43}, 58, false},       // 38 e^x, sec
    {{20, 64, 39, 79, 1, 0, {3, 5}, nullptr, 46}, 60, false},         // 39 x^y, pi
    {{39, 64, 58, 79, 1, 0, {3, 6}, nullptr, 47}, 51, false},         // 40 n-th root, asin
    {{58, 64, 77, 79, 1, 0, {3, 7}, nullptr, 44}, 53, false},         // 41 x^2, acos
    {{77, 64, 95, 79, 1, 0, {3, 8}, nullptr, 45}, 55, false},         // 42 square root, atan
    {{95, 64, 113, 79, 1, 0, {3, 9}, nullptr, 48}, 57, false},        // 43 n!, acsc
    {{113, 64, 131, 79, 1, 0, {3, 10}, nullptr, 49}, 59, false},      // 44 %, asec
};

// The named keys are where their pictures say.
constexpr bool Shows(int32_t index, uint8_t strip, uint8_t frame) {
    return kKeys[index].record.glyph.strip == strip && kKeys[index].record.glyph.frame == frame;
}
static_assert(Shows(key::FullScreenKeyboard, 0, 0) && Shows(key::Numpad, 0, 1) &&
              Shows(key::Alphabet, 0, 3) && Shows(key::Tip, 0, 4));
static_assert(Shows(key::MemoryStore, 2, 4) && Shows(key::MemoryRecall, 2, 5) &&
              Shows(key::MemoryClear, 2, 6) && Shows(key::ClearAll, 2, 7) && Shows(key::Equal, 2, 8) &&
              Shows(key::Send, 2, 10));
// The cycle key has two names, key::Cycle and kCycleKey, and both must stay the same index.
static_assert(Shows(key::FunctionSet, 1, 0) && key::Cycle == kCycleKey && Shows(kCycleKey, 3, kCycleFrame));
// The keys with a second meaning are exactly those of the function sets'
// pictures, the cycle key first.
constexpr bool DualKeysAreTheFunctionKeys() {
    for (int32_t i = 0; i < kKeyCount; ++i) {
        const bool dual = i >= kFirstDualKey && i <= kLastDualKey;
        // The cycle key is exempt from the second test because it hands on no code in either set.
        // Any other dual key without a trigonometric code fails the build.
        if (dual != (kKeys[i].record.glyph.strip == kArithmeticStrip) ||
            (dual && i != kCycleKey && kKeys[i].trigonometryCode == X)) {
            return false;
        }
    }
    return true;
}
static_assert(DualKeysAreTheFunctionKeys());

constexpr std::array<KeyRecord, kKeyCount> MakeRecords() {
    std::array<KeyRecord, kKeyCount> records{};
    for (int32_t i = 0; i < kKeyCount; ++i) {
        records[i] = kKeys[i].record;
    }
    return records;
}

// The first 45 entries are indexed by key; the 12 after them hold the second meanings of keys 33
// to 44.
constexpr std::array<int32_t, kKeyCodeCount> MakeKeyCodes() {
    std::array<int32_t, kKeyCodeCount> codes{};
    for (int32_t i = 0; i < kKeyCount; ++i) {
        codes[i] = kKeys[i].record.code;
    }
    for (int32_t i = kFirstDualKey; i <= kLastDualKey; ++i) {
        // Key 34 lands at 45 + 34 - 33 = 46, and key 44 at 56, the last entry.
        codes[kKeyCount + i - kFirstDualKey] = kKeys[i].trigonometryCode;
    }
    return codes;
}

constexpr std::array<KeyRecord, kKeyCount> kRecords = MakeRecords();
constexpr std::array<int32_t, kKeyCodeCount> kKeyCodes = MakeKeyCodes();

// Checks the seam between the two parts: entry 44 is the last arithmetic code, 45 the cycle key's
// missing code, 46 sine and 56 the last trigonometric code.
static_assert(kKeyCodes[44] == 49 && kKeyCodes[45] == -1 && kKeyCodes[46] == 50 && kKeyCodes[56] == 59);

} // namespace

// An index outside 0 to 44 gives false, so a caller may pass -1 for no key.
bool Repeats(int32_t index) {
    return index >= 0 && index < kKeyCount && kKeys[index].repeats;
}

KeyTable DesignTable() {
    return KeyTable(kRecords);
}

// The table is built on the first call and then shared, so changes made through the reference are
// seen by later callers until a new design table is assigned.
KeyTable& Table() {
    static KeyTable table = DesignTable();
    return table;
}

// The pointer carries no length: valid indexes are 0 to kKeyCodeCount - 1. The array is static, so
// the pointer stays valid.
const int32_t* KeyCodes() {
    return kKeyCodes.data();
}

} // namespace quillet::calc_layout
