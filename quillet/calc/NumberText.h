// The number printing and reading that the engine's text rewriting relies
// on: C-locale printf formats and a strict decimal reader, and the
// whole-number tests of the bit routines and macros.
#pragma once

#include "platform/Text.h"

#include <cstdint>
#include <string>

namespace quillet::calc {

// `value` through a printf format taking one double.
std::string PrintDouble(const char* format, double value);

// ASCII to engine text.
platform::Text Widen(const std::string& ascii);

// `value` printed with "(%.16lf)", as macro values are written into
// expressions.
platform::Text MacroValueText(double value);

// The whole of `token` as a decimal number: digits with an optional point
// and an optional exponent. Signs, hexadecimal and "inf"/"nan" are refused.
bool ReadDecimal(platform::TextView token, double& value);

// `value` printed with "%.12lf" and read back, which rounds to 12 places.
double RoundTo12Places(double value);

// `value` printed with `places` (0 to 15) fraction digits in fixed notation
// and read back.
double RoundToPlaces(double value, int places);

// Whether `value` equals its conversion to a signed 32-bit or 64-bit integer.
bool IsExact32(double value);
bool IsExact64(double value);

// An exact 64-bit `value` as an unsigned 32-bit word; negative values wrap
// around, as two's complement words do.
std::uint32_t Unsigned32(double value);

} // namespace quillet::calc
