// The texts of the calculator's result line: the engine's error messages
// and the three display formats with their digit grouping.
#pragma once

#include "platform/Text.h"

#include <array>

namespace quillet::calc {

enum DisplayFormat : int { kFixed15 = 0, kFixed5Decimals = 1, kScientific = 2 };

class ResultText {
  public:
    static constexpr int kMessageCount = 54;
    // What FormatResult gives for a value it cannot show.
    static constexpr platform::TextView kOutOfRange = u"Out of range error";
    // Indexed by error code + 54: code -54 first, code -1 last.
    static const std::array<platform::TextView, kMessageCount> kErrorMessages;

    // The message of `code`; "Unknown error" outside -54 to -1.
    static platform::Text ErrorMessage(int code);

    // Fixed notation with at most 15 significant digits, no exponent and no
    // trailing zeros. Meant for magnitudes up to 1e11.
    static platform::Text FormatFixed15(double value);

    // "%.5lf" for kFixed5Decimals, "%.10e" otherwise; "Out of range error"
    // for a value above 1e305 or one that is not a finite number.
    static platform::Text FormatResult(double value, int format);

    // Inserts `group` every three integer digits and turns the decimal point
    // into `decimal`.
    static platform::Text GroupDigits(platform::TextView text, char16_t decimal, char16_t group);
};

} // namespace quillet::calc
