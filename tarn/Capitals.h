// Capital letters as the device's wide-character upper-case conversion
// makes them: Basic Latin, Latin-1, Latin Extended-A and Additional (which
// hold the Vietnamese letters), Greek and Cyrillic. Anything else stays.
#pragma once

#include "platform/Text.h"

namespace tarn {

char16_t ToCapital(char16_t c);
platform::Text ToCapitals(platform::TextView text);
// True when the text has no small letter, that is when it equals its
// capitals.
bool HasNoSmallLetters(platform::TextView text);

} // namespace tarn
