// Compares the screen with a reference screenshot. Two pictures match when
// they have the same size and no more than a small share of their pixels
// differ by more than a small amount in some colour (antialiased text may
// move by a shade between font versions; a wrong key face never passes).
// On a mismatch the actual screen and a difference picture (the differing
// pixels in red over a pale copy) are written beside each other so the
// failure can be looked at.
#pragma once

#include "platform/Bitmap.h"

#include <filesystem>
#include <string>

namespace device {

struct ShotTolerance {
    int channel = 24;              // largest difference of a colour that still counts as equal
    double differingShare = 0.002; // share of pixels allowed to differ beyond that
};

struct ShotCheck {
    bool matched = false;
    std::string message; // why not, for the script's error
};

ShotCheck CheckScreenshot(const platform::Bitmap& screen, const std::filesystem::path& reference,
                          const std::filesystem::path& failureFolder, ShotTolerance tolerance = {});

} // namespace device
