// One text type for the whole system: UTF-16 code units, as the device's
// files and interfaces count them. Conversions happen only at the host's
// edges (host file names, fonts, the terminal) and for single-byte files,
// which use the device code page, Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace platform {

using Text = std::u16string;
using TextView = std::u16string_view;

// UTF-8 <-> UTF-16. Invalid input becomes U+FFFD; nothing throws.
Text FromUtf8(std::string_view utf8);
std::string ToUtf8(TextView text);

// Windows-1252 <-> UTF-16. Characters the code page lacks become '?'.
Text FromCodePage(std::string_view bytes);
std::string ToCodePage(TextView text);

// The decimal digits of the number, with a "-" in front of a negative one.
Text Decimal(long long value);

// The value of a hexadecimal digit in either case, or -1.
constexpr int HexDigitValue(char32_t c) {
    if (c >= U'0' && c <= U'9') {
        return static_cast<int>(c - U'0');
    }
    if (c >= U'a' && c <= U'f') {
        return static_cast<int>(c - U'a') + 10;
    }
    if (c >= U'A' && c <= U'F') {
        return static_cast<int>(c - U'A') + 10;
    }
    return -1;
}

// Unicode simple case folding, as the device compares file names, registry
// keys, class names and words without regard to case. A character folds to
// one character of its own plane, so a folded text keeps its length.
char32_t FoldCodePoint(char32_t c);
// A surrogate half folds to itself.
char16_t FoldCase(char16_t c);
bool EqualsIgnoringCase(TextView a, TextView b);
// The text's characters, surrogate pairs taken whole, each folded.
std::u32string FoldedCodePoints(TextView text);
// Whether `text` ends with `tail`, without regard to case.
bool EndsWithIgnoringCase(TextView text, TextView tail);

} // namespace platform
