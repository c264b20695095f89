/*
 * Decides whether the screen equals a stored PNG, and leaves pictures behind when it does not. The
 * reference is loaded first, then the sizes are compared, then each pixel; every early return
 * carries a message and leaves `matched` false. The difference picture is built during the
 * comparison but written only on failure.
 */
#include "device/ScreenshotCheck.h"

#include "platform/HostFile.h"
#include "platform/PngWriter.h"
#include "skin/SkinImage.h"

#include <algorithm>
#include <cstdlib>

namespace device {

namespace {

// Screenshots of the largest screen are well below this.
constexpr uint64_t kMaxReferenceSize = 64 << 20;

// The largest of the three differences decides, not their sum: (10, 20, 30) against (12, 50, 30)
// gives 30.
int ChannelDifference(platform::Color a, platform::Color b) {
    return std::max({std::abs(platform::RedOf(a) - platform::RedOf(b)),
                     std::abs(platform::GreenOf(a) - platform::GreenOf(b)),
                     std::abs(platform::BlueOf(a) - platform::BlueOf(b))});
}

// Maps each component into 192 to 255 (0 becomes 192, 255 becomes 192 + 63), so the result cannot
// be the pure red that marks a differing pixel.
platform::Color Pale(platform::Color c) {
    return platform::Rgb(static_cast<uint8_t>(192 + platform::RedOf(c) / 4),
                         static_cast<uint8_t>(192 + platform::GreenOf(c) / 4),
                         static_cast<uint8_t>(192 + platform::BlueOf(c) / 4));
}

} // namespace

ShotCheck CheckScreenshot(const platform::Bitmap& screen, const std::filesystem::path& reference,
                          const std::filesystem::path& failureFolder, ShotTolerance tolerance) {
    ShotCheck check;
    std::optional<std::string> bytes = platform::ReadHostFileBytes(reference, kMaxReferenceSize);
    if (!bytes) {
        check.message = "there is no reference screenshot " + reference.string();
        return check;
    }
    skin::SkinImage expected;
    if (!expected.LoadPngBytes(*bytes) || !expected.bitmap()) {
        check.message = "the reference screenshot " + reference.string() + " cannot be read";
        return check;
    }
    const std::string name = reference.stem().string();
    std::error_code ignored;
    // Runs for matching screens too. An error here is dropped and does not change the verdict.
    std::filesystem::create_directories(failureFolder, ignored);
    // Must come before the pixel loop, which uses the screen's coordinates to read the reference
    // as well.
    if (expected.width() != screen.Width() || expected.height() != screen.Height()) {
        platform::WritePng(screen, failureFolder / (name + ".actual.png"));
        check.message = "the screen is " + std::to_string(screen.Width()) + "x" +
                        std::to_string(screen.Height()) + " but " + reference.filename().string() + " is " +
                        std::to_string(expected.width()) + "x" + std::to_string(expected.height());
        return check;
    }
    platform::Bitmap difference(screen.Width(), screen.Height());
    int64_t differing = 0;
    for (int32_t y = 0; y < screen.Height(); ++y) {
        for (int32_t x = 0; x < screen.Width(); ++x) {
            platform::Color actual = screen.GetPixel(x, y);
            bool same = ChannelDifference(actual, expected.bitmap()->GetPixel(x, y)) <= tolerance.channel;
            differing += same ? 0 : 1;
            difference.SetPixel(x, y, same ? Pale(actual) : platform::Rgb(255, 0, 0));
        }
    }
    // The limit itself still passes: with the default of 4, four differing pixels match and five
    // fail.
    const int64_t allowed = tolerance.differing;
    if (differing <= allowed) {
        check.matched = true;
        return check;
    }
    platform::WritePng(screen, failureFolder / (name + ".actual.png"));
    platform::WritePng(difference, failureFolder / (name + ".diff.png"));
    check.message = std::to_string(differing) + " pixels differ from " + reference.filename().string() +
                    " (at most " + std::to_string(allowed) + " may); see " +
                    (failureFolder / (name + ".diff.png")).string();
    return check;
}

} // namespace device
