// Number reading as the run-time library's conversions do it: leading
// blanks, an optional sign and the digits that follow; anything else ends
// the number. Values beyond int32 saturate instead of overflowing.
#pragma once

#include "platform/Text.h"

#include <cstdint>

namespace tarn {

int32_t ReadDecimal(platform::TextView text);
// Hexadecimal digits from the start ("1F" and "1Fz" both give 31); 0 when
// the text does not begin with one.
int32_t ReadHexadecimal(platform::TextView text);
bool IsHexadecimalDigit(char16_t c);

} // namespace tarn
