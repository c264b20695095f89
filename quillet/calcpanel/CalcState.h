// The calculator's values kept while its windows do not exist: part of the
// module-wide panel state. The display stores its expression, token lengths
// and caret when its window is destroyed and the result text each time it
// changes; the panel stores the display format and angle unit when the
// cycle key changes them. They come back when the windows are created while
// the panel state's `Recreating` flag is set, the flag that decides whether
// the state is kept.
#pragma once

#include "platform/Text.h"

#include <cstdint>

namespace quillet {

struct CalcState {
    uint8_t DisplayFormat = 0;
    uint8_t AngleUnit = 0;
    // The expression in display form, one length digit ("1" to "5") per
    // token, and the caret as a token index.
    platform::Text Expression{};
    platform::Text TokenLengths{};
    int32_t Caret = 0;
    platform::Text ResultText{};
    // Whether the result text is an answer (not a message), and the number
    // style it was written in.
    bool ResultIsAnswer = false;
    platform::Text ResultStyle{};
};

} // namespace quillet
