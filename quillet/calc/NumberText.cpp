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

bool ReadDecimal(platform::TextView token, double& value) {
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
    // Up to 15 digits alone are a whole number that a double holds exactly,
    // which is what the reader below would give.
    if (digits == token.size() && digits <= 15) {
        std::int64_t whole = 0;
        for (char16_t c : token) {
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
    std::string text = PrintDouble("%.12lf", value);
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
