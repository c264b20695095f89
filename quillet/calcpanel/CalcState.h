// The calculator's values kept while its windows do not exist: part of the
// module-wide panel state. The calculator panel owns what else goes here.
#pragma once

#include <cstdint>

namespace quillet {

struct CalcState {
    uint8_t DisplayFormat = 0;
    uint8_t AngleUnit = 0;
};

} // namespace quillet
