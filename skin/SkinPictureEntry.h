// A picture line of a skin file: the picture's file name as written and the
// number of frames it holds.
#pragma once

#include "platform/Text.h"

#include <cstdint>

namespace skin {

struct SkinPictureEntry {
    platform::Text fileName;
    int32_t frameCount = 0;
};

} // namespace skin
