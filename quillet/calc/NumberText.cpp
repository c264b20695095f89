#include "quillet/calc/NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace quillet::calc {

std::string PrintDouble(const char* format, double value) {
    char buffer[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int length = std::snprintf(buffer, sizeof buffer, format, value);
    if (length < 0) {
        return {};
    }
    if (static_cast<std::size_t>(length) < sizeof buffer) {
        return std::string(buffer, static_cast<std::size_t>(length));
    }
    // Fixed notation of a large double runs to about 330 characters.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, value);
#pragma GCC diagnostic pop
    text.resize(static_cast<std::size_t>(length));
    return text;
}

platform::Text Widen(const std::string& ascii) {
    return platform::Text(ascii.begin(), ascii.end());
}

// Whole numbers below 2^53, the usual macro values, print as their digits
// and sixteen zeros; the rest are printed by the library.
platform::Text MacroValueText(double value) {
    constexpr double kTwoTo53 = 9007199254740992.0;
    if (!(std::fabs(value) < kTwoTo53) || value != std::trunc(value)) {
        return Widen(PrintDouble("(%.16lf)", value));
    }
    char16_t digits[20];
    std::size_t count = 0;
    auto whole = static_cast<std::uint64_t>(std::fabs(value));
    do {
        digits[count++] = static_cast<char16_t>(u'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    platform::Text text;
    text.reserve(count + 20);
    text.push_back(u'(');
    if (std::signbit(value)) {
        text.push_back(u'-');
    }
    while (count > 0) {
        text.push_back(digits[--count]);
    }
    text.append(u".0000000000000000)");
    return text;
}

bool ReadDecimal(platform::TextView token, double& value) {
    // The common case first: up to 15 digits alone.
    if (!token.empty() && token.size() <= 15) {
        std::int64_t whole = 0;
        std::size_t at = 0;
        while (at < token.size() && token[at] >= u'0' && token[at] <= u'9') {
            whole = whole * 10 + (token[at] - u'0');
            ++at;
        }
        if (at == token.size()) {
            value = static_cast<double>(whole);
            return true;
        }
    }
    std::size_t position = 0;
    std::size_t digits = 0;
    auto isDigit = [&](std::size_t at) {
        return at < token.size() && token[at] >= u'0' && token[at] <= u'9';
    };
    while (isDigit(position)) {
        ++position;
        ++digits;
    }
    if (position < token.size() && token[position] == u'.') {
        ++position;
        while (isDigit(position)) {
            ++position;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (position < token.size() && (token[position] == u'e' || token[position] == u'E')) {
        std::size_t exponent = position + 1;
        if (exponent < token.size() && (token[exponent] == u'+' || token[exponent] == u'-')) {
            ++exponent;
        }
        if (!isDigit(exponent)) {
            return false;
        }
        position = exponent;
        while (isDigit(position)) {
            ++position;
        }
    }
    if (position != token.size()) {
        return false;
    }
    // Up to 15 digits, alone or followed by a point and zeros, are a whole
    // number that a double holds exactly, which is what the reader below
    // would give.
    std::size_t wholeDigits = 0;
    while (wholeDigits < token.size() && token[wholeDigits] >= u'0' && token[wholeDigits] <= u'9') {
        ++wholeDigits;
    }
    if (wholeDigits > 0 && wholeDigits <= 15 &&
        (wholeDigits == token.size() ||
         (token[wholeDigits] == u'.' &&
          token.find_first_not_of(u'0', wholeDigits + 1) == platform::TextView::npos))) {
        std::int64_t whole = 0;
        for (char16_t c : token.substr(0, wholeDigits)) {
            whole = whole * 10 + (c - u'0');
        }
        value = static_cast<double>(whole);
        return true;
    }
    std::string ascii(token.begin(), token.end());
    value = std::strtod(ascii.c_str(), nullptr);
    return true;
}

double RoundTo12Places(double value) {
    return RoundToPlaces(value, 12);
}

// Below 2^52 a scaled value still has a fraction bit, so the nearest whole
// number is found from the exact product without printing. Printing rounds
// the exact binary value half to even, and reading the digits back rounds
// N / 10^places once, as dividing the two exact doubles does.
double RoundToPlaces(double value, int places) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr double kTwoTo52 = 4503599627370496.0;
    const double scale = kPowersOfTen[places];
    const double magnitude = std::fabs(value);
    if (magnitude < kTwoTo52 / scale) {
        const double high = magnitude * scale;
        if (high < 0.25) {
            return std::copysign(0.0, value);
        }
        // The product is exactly high + low, with |low| at most half a unit
        // in the last place of high.
        const double low = std::fma(magnitude, scale, -high);
        double whole = std::floor(high);
        const double excess = high - whole - 0.5;
        if (excess > 0.0 || (excess == 0.0 && (low > 0.0 || (low == 0.0 && std::fmod(whole, 2.0) != 0.0)))) {
            whole += 1.0;
        }
        return std::copysign(whole / scale, value);
    }
    char format[8];
    std::snprintf(format, sizeof format, "%%.%df", places);
    std::string text = PrintDouble(format, value);
    return std::strtod(text.c_str(), nullptr);
}

bool IsExact32(double value) {
    return value >= -2147483648.0 && value <= 2147483647.0 && value == std::trunc(value);
}

bool IsExact64(double value) {
    return value >= -9223372036854775808.0 && value < 9223372036854775808.0 && value == std::trunc(value);
}

std::uint32_t Unsigned32(double value) {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(value));
}

} // namespace quillet::calc
