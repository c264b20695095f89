/*
 * Maps small letters to capitals one UTF-16 unit at a time through fixed code ranges, without a
 * locale. ToCapital holds the rules and the other two functions apply it to whole texts, whose
 * length never changes.
 */
#include "tarn/Capitals.h"

namespace tarn {

using platform::Text;
using platform::TextView;

namespace {

bool InRange(char16_t c, char16_t first, char16_t last) {
    return c >= first && c <= last;
}

// Pairs that put the capital on the even code and the small letter on the
// odd one after it (or the other way round when capitalOdd is set).
char16_t FromPairs(char16_t c, bool capitalOdd) {
    // With capitalOdd false, 0x101 becomes 0x100; with it true, 0x13A becomes 0x139. Capitals come
    // back unchanged.
    const bool odd = (c & 1) != 0;
    return odd != capitalOdd ? static_cast<char16_t>(c - 1) : c;
}

} // namespace

char16_t ToCapital(char16_t c) {
    if (InRange(c, u'a', u'z')) {
        return static_cast<char16_t>(c - 0x20);
    }
    if (c < 0x80) {
        return c;
    }
    // 0xF7 is the division sign, which has no capital.
    if (InRange(c, 0xE0, 0xFE) && c != 0xF7) {
        return static_cast<char16_t>(c - 0x20);
    }
    if (c == 0xFF) {
        return 0x178;
    }
    if (c == 0xB5) {
        return 0x39C;
    }
    if (InRange(c, 0x100, 0x137) || InRange(c, 0x14A, 0x177)) {
        return FromPairs(c, false);
    }
    // In these two stretches the capital has the odd code.
    if (InRange(c, 0x139, 0x148) || InRange(c, 0x179, 0x17E)) {
        return FromPairs(c, true);
    }
    if (c == 0x17F) {
        return u'S';
    }
    if (c == 0x1A1 || c == 0x1B0) {
        return static_cast<char16_t>(c - 1);
    }
    if (InRange(c, 0x1E00, 0x1E95) || InRange(c, 0x1EA0, 0x1EFF)) {
        return FromPairs(c, false);
    }
    // The final sigma, 0x3C2, is left out because 0x20 below it lies no letter; it shares the
    // capital 0x3A3 with the ordinary sigma.
    if (InRange(c, 0x3B1, 0x3C9) && c != 0x3C2) {
        return static_cast<char16_t>(c - 0x20);
    }
    switch (c) {
    case 0x3C2:
        return 0x3A3;
    case 0x3AC:
        return 0x386;
    case 0x3AD:
    case 0x3AE:
    case 0x3AF:
        // Gives 0x388, 0x389 and 0x38A.
        return static_cast<char16_t>(c - 0x25);
    case 0x3CC:
        return 0x38C;
    case 0x3CD:
    case 0x3CE:
        return static_cast<char16_t>(c - 0x3F);
    default:
        break;
    }
    if (InRange(c, 0x430, 0x44F)) {
        return static_cast<char16_t>(c - 0x20);
    }
    if (InRange(c, 0x450, 0x45F)) {
        return static_cast<char16_t>(c - 0x50);
    }
    if (InRange(c, 0xFF41, 0xFF5A)) {
        return static_cast<char16_t>(c - 0x20);
    }
    return c;
}

Text ToCapitals(TextView text) {
    Text capitals(text);
    for (char16_t& c : capitals) {
        c = ToCapital(c);
    }
    return capitals;
}

bool HasNoSmallLetters(TextView text) {
    for (char16_t c : text) {
        // Digits, signs and letters without a mapping here pass, and so does an empty text.
        if (ToCapital(c) != c) {
            return false;
        }
    }
    return true;
}

} // namespace tarn
