// The number printing and reading that the engine's text rewriting relies
// on: C-locale printf formats and a strict decimal reader.
#pragma once

#include "platform/Text.h"

#include <string>

namespace quillet::calc {

// `value` through a printf format taking one double.
std::string PrintDouble(const char* format, double value);

// ASCII to engine text.
platform::Text Widen(const std::string& ascii);

// The whole of `token` as a decimal number: digits with an optional point
// and an optional exponent. Signs, hexadecimal and "inf"/"nan" are refused.
bool ReadDecimal(platform::TextView token, double& value);

// `value` printed with "%.12lf" and read back, which rounds to 12 places.
double RoundTo12Places(double value);

} // namespace quillet::calc
