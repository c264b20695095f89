// Compares the screen with a reference screenshot. Two pictures match when
// they have the same size and no more than a handful of pixels differ by
// more than a shade in some colour (antialiased text may move by a shade
// between font versions; one changed letter or a wrong key face never
// passes).
// On a mismatch the actual screen and a difference picture (the differing
// pixels in red over a pale copy) are written beside each other so the
// failure can be looked at.
#pragma once

#include "platform/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace device {

struct ShotTolerance {
    int channel = 24;      // largest difference of a colour that still counts as equal
    int64_t differing = 4; // pixels allowed to differ beyond that
};

struct ShotCheck {
    bool matched = false;
    std::string message; // why not, for the script's error
};

ShotCheck CheckScreenshot(const platform::Bitmap& screen, const std::filesystem::path& reference,
                          const std::filesystem::path& failureFolder, ShotTolerance tolerance = {});

} // namespace device
