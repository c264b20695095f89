/*
 * Turns numbers and error codes into the text shown for them. The two number formatters write
 * plain ASCII forms with a point, or a fixed out-of-range text for values that are not finite.
 * Digit grouping is a separate step on text of that kind, and it also puts in the wanted decimal
 * character. The functions keep no state; they share only the constant message table.
 */
#include "quillet/calc/ResultText.h"

#include "quillet/calc/NumberText.h"

#include <cmath>
#include <cstdint>

namespace quillet::calc {

using platform::Text;
using platform::TextView;

// Messages are counted from the end: the last belongs to code -1, the first to -kMessageCount. A
// new message therefore goes in front, since one put further down would shift the codes of all
// those above it. Repeated texts have to stay, as each holds the place of its own code.
const std::array<TextView, ResultText::kMessageCount> ResultText::kErrorMessages = {
    u"Complex's not been supported",
    u"Invalid type error",
    u"Invalid macro",
    u"Invalid parameters",
    u"Invalid parameters",
    u"No list available",
    u"Linear independent error",
    u"Eigenvector error",
    u"Matrix subtraction error",
    u"Matrix transformation error",
    u"Det evaluation error",
    u"Rank calculation error",
    u"Non-symetric Matrix",
    u"Sumation(Product) step error",
    u"Radix conversion error",
    u"Matrix inversion error",
    u"Matrix multiplication error",
    u"Fibonacci index error",
    u"MOD error",
    u"LCM error",
    u"ArcCsch error",
    u"ArcSech error",
    u"ArcCsc error",
    u"ArcSec error",
    u"Csch error",
    u"Sech error",
    u"Csc error",
    u"Sec error",
    u"Cotanh error",
    u"Tanh error",
    u"Cosh error",
    u"Sinh error",
    u"Cotan error",
    u"Tan error",
    u"Cos error",
    u"Sin error",
    u"Arccot error",
    u"Arctan error",
    u"Arccoth error",
    u"Arctanh error",
    u"Arccosh error",
    u"Arcsinh error",
    u"Root not found",
    u"Invalid type error",
    u"Matrix addition error",
    u"Integration error",
    u"Syntax error",
    u"Out of range error",
    u"Logarit error",
    u"Division error",
    u"(Square) root error",
    u"Arcsin error",
    u"Arccos error",
    u"Syntax error",
};

namespace {

constexpr int kSignificantDigits = 15;

// Adds one to the decimal digits of `digits`; true when the carry runs out
// past the first digit.
bool IncrementDigits(std::string& digits) {
    for (std::size_t index = digits.size(); index-- > 0;) {
        if (digits[index] != '9') {
            ++digits[index];
            return false;
        }
        digits[index] = '0';
    }
    return true;
}

// The digits of `value`, a whole number below 2^53 or a fraction of one,
// rounded to a whole number as "%.f" rounds it (to nearest, halves to even
// in the default rounding mode): below 2^53 every whole number is a double,
// so the rounding is exact and the digits need no decimal conversion.
std::string RoundedDigits(double value) {
    auto whole = static_cast<std::uint64_t>(std::nearbyint(value));
    char digits[20];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    std::string text(count, '0');
    for (std::size_t index = 0; index < count; ++index) {
        text[index] = digits[count - 1 - index];
    }
    return text;
}

} // namespace

Text ResultText::ErrorMessage(int code) {
    // The range is tested before the code becomes an index, so 0 and positive codes never reach
    // the table.
    if (code < -kMessageCount || code >= 0) {
        return u"Unknown error";
    }
    const int index = code + kMessageCount;
    return Text(kErrorMessages[static_cast<std::size_t>(index)]);
}

// Keeps 15 digits in all, counting a leading 0: 2/3 has the fraction digits 666666666666667, of
// which 14 are kept and rounded up by the last, giving 0.66666666666667.
Text ResultText::FormatFixed15(double value) {
    if (!std::isfinite(value)) {
        return Text(kOutOfRange);
    }
    bool negative = value < 0.0;
    double magnitude = std::fabs(value);
    if (magnitude >= 1e15) {
        // No fraction digit survives at this size.
        return Widen(PrintDouble("%.f", value));
    }
    auto integer = static_cast<std::int64_t>(magnitude);
    double fraction = magnitude - static_cast<double>(integer);

    std::string fractionDigits = RoundedDigits(fraction * 1e15);
    // A fraction just below 1 can round up to 1e15, which has 16 digits; the leading 1 then
    // belongs to the integer part.
    if (fractionDigits.size() > kSignificantDigits) {
        std::size_t carried = fractionDigits.size() - kSignificantDigits;
        integer += std::stoll(fractionDigits.substr(0, carried));
        fractionDigits.erase(0, carried);
    }
    // Restores the zeros after the point: 0.05 yields only 14 digits and would otherwise read as
    // 0.5.
    fractionDigits.insert(0, kSignificantDigits - fractionDigits.size(), '0');

    std::string integerText = std::to_string(integer);
    std::size_t kept = integerText.size() < kSignificantDigits ? kSignificantDigits - integerText.size() : 0;
    std::string keptDigits = fractionDigits.substr(0, kept);
    // The integer part has at least one digit, so `kept` is at most 14 and this digit exists. When
    // all kept digits are nines the carry moves on: 9.999999999999999 becomes 10.
    if (fractionDigits[kept] >= '5' && IncrementDigits(keptDigits)) {
        integerText = std::to_string(integer + 1);
    }

    std::string text = integerText + "." + keptDigits;
    // The point is still in the text and stops the loop, so 100.000 loses only its fraction zeros.
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    // The sign is added after rounding, so a tiny negative value gives 0 and not -0.
    Text result = negative && text != "0" ? u"-" : u"";
    result.append(Widen(text));
    return result;
}

Text ResultText::FormatResult(double value, int format) {
    if (value > 1e305 || !std::isfinite(value)) {
        return Text(kOutOfRange);
    }
    // For 1234.5 the two forms are 1234.50000 and 1.2345000000e+03.
    return Widen(PrintDouble(format == kFixed5Decimals ? "%.5lf" : "%.10e", value));
}

Text ResultText::GroupDigits(TextView text, char16_t decimal, char16_t group) {
    // Holds the place of the decimal point, since `group` may itself be a point: 1234567.5 with a
    // decimal comma and grouping points becomes 1.234.567,5.
    constexpr char16_t kPlaceholder = u'\uE000';
    Text result(text);
    std::size_t point = result.find(u'.');
    if (point != Text::npos) {
        result[point] = kPlaceholder;
    }
    std::size_t position = point == Text::npos ? result.size() : point;
    // Skips trailing characters that are not digits, so that groups of three are counted from the
    // last digit.
    while (position > 0 && !(result[position - 1] >= u'0' && result[position - 1] <= u'9')) {
        --position;
    }
    while (position > 3) {
        position -= 3;
        char16_t before = result[position - 1];
        // Prevents a separator right after a minus sign or an exponent letter, or next to an
        // existing one: -123456 becomes -123,456 and not -,123,456.
        if (before != group && before != u'-' && before != u'e' && before != u'E') {
            result.insert(position, 1, group);
        }
    }
    // Searched for again because the inserted separators have moved it.
    std::size_t placeholder = result.find(kPlaceholder);
    if (placeholder != Text::npos) {
        result[placeholder] = decimal;
    }
    return result;
}

} // namespace quillet::calc
