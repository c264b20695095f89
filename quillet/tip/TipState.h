// The tip panel's texts kept while its windows do not exist: part of the
// module-wide panel state. Until the panel first saves into it the record
// holds the texts a fresh panel starts with.
#pragma once

#include "platform/Text.h"

#include <cstdint>

namespace quillet {

struct TipState {
    platform::Text ResultMain = u"Tip Amount  = ";
    platform::Text ResultSecond = u"Total/Person = ";
    platform::Text People = u"0";
    platform::Text Tip = u"0";
    platform::Text Bill = u"100";
    // 0 people, 1 tip, 2 bill.
    int32_t ActiveInput = 0;
};

} // namespace quillet
