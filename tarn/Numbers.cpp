/*
 * Reads decimal and hexadecimal digits from UTF-16 text into a capped 64-bit total, which both
 * readers pass through one saturating conversion to int32_t.
 */
#include "tarn/Numbers.h"

#include "tarn/DeviceFile.h"

#include <limits>

namespace tarn {

using platform::TextView;

namespace {

int HexadecimalValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// The sign is applied in 64 bits, before the range checks, so "-2147483648" comes out exactly
// although its magnitude exceeds the int32_t maximum.
int32_t Saturated(int64_t value, bool negative) {
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

} // namespace

bool IsHexadecimalDigit(char16_t c) {
    return HexadecimalValue(c) >= 0;
}

int32_t ReadDecimal(TextView text) {
    size_t i = 0;
    while (i < text.size() && IsWhiteSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // The cap of 2^40 keeps the next multiplication within int64_t for digit strings of any
        // length, yet stays far enough beyond int32_t that Saturated still sees an overflow.
        value = std::min<int64_t>(value * 10 + (text[i] - u'0'), int64_t{1} << 40);
    }
    return Saturated(value, negative);
}

// No blanks or sign are skipped, and "FFFFFFFF" gives 2147483647, not -1.
int32_t ReadHexadecimal(TextView text) {
    int64_t value = 0;
    for (size_t i = 0; i < text.size() && IsHexadecimalDigit(text[i]); ++i) {
        value = std::min<int64_t>(value * 16 + HexadecimalValue(text[i]), int64_t{1} << 40);
    }
    return Saturated(value, false);
}

} // namespace tarn
