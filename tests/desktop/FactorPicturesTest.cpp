// The panels drawn at a display factor of the desktop's own, with the
// skins' pictures drawn at that factor: the alphabet at 3 against its
// reference picture, and the pictures put into the device only where they
// are not there as the cache has them.
#include "desktop/FactorPictures.h"

#include "device/Handheld.h"
#include "device/ScreenshotCheck.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/Screen.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = QUILLET_SOURCE_DIR;
const fs::path kFonts = "/usr/share/fonts/truetype/dejavu";

class FactorPicturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cache_ = fs::temp_directory_path() / ("factor-pictures-" + std::to_string(getpid()));
        fs::remove_all(cache_);
    }
    void TearDown() override { fs::remove_all(cache_); }

    // A device whose screen is the handheld's times `factor`, with the
    // package installed and the keyboard set to draw at the factor.
    std::unique_ptr<device::Handheld> Installed(double factor) {
        device::HandheldOptions options;
        options.width = static_cast<int32_t>(240 * factor);
        options.height = static_cast<int32_t>(320 * factor);
        options.package.packageList = kSource / "data/package.list";
        options.package.buildDir = QUILLET_BUILD_DIR;
        options.package.dataDir = kSource / "data";
        auto handheld = std::make_unique<device::Handheld>(options);
        std::string error;
        EXPECT_TRUE(handheld->Install(error)) << error;
        desktop::SetDeviceDisplayFactor(handheld->device(), factor);
        return handheld;
    }

    fs::path cache_;
};

TEST_F(FactorPicturesTest, TheAlphabetAtThreeMatchesItsReference) {
    std::unique_ptr<device::Handheld> handheld = Installed(3);
    platform::Device& device = handheld->device();
    EXPECT_EQ(desktop::InstallFactorPictures(device, kSource / "data/skins/source", kFonts, cache_, 3), "");
    // The boot after the installation makes the keyboard current.
    const device::StartResult started =
        handheld->CompleteStart(true, handheld->Start(), [](const std::string&) {});
    ASSERT_EQ(started.outcome, device::StartOutcome::Ready) << started.message;
    device.loop().RunUntilIdle();
    ASSERT_EQ(handheld->sip().Height(), 240);
    // The panel alone, as the desktop shows it.
    const platform::Bitmap& screen = device.screen().bitmap();
    const platform::Point origin = handheld->sip().Origin();
    platform::Bitmap panel(screen.Width(), handheld->sip().Height());
    for (int32_t y = 0; y < panel.Height(); ++y) {
        std::copy_n(screen.RowFromTop(origin.y + y), panel.Stride(), panel.RowFromTop(y));
    }
    const device::ShotCheck check =
        device::CheckScreenshot(panel, kSource / "docs/screenshots/alphabet-x3.png",
                                fs::temp_directory_path() / "factor-pictures-failed");
    EXPECT_TRUE(check.matched) << check.message;
}

TEST_F(FactorPicturesTest, PicturesGoInOnceAndAgainWhenChanged) {
    std::unique_ptr<device::Handheld> handheld = Installed(1.5);
    platform::Device& device = handheld->device();
    const fs::path sources = kSource / "data/skins/source";
    ASSERT_EQ(desktop::InstallFactorPictures(device, sources, kFonts, cache_, 1.5), "");
    const platform::Text picture = u"\\Norvane Keyboard\\SIP\\Skins\\blue_alpha@1.5.png";
    const std::optional<std::string> made = device.files().ReadFile(picture);
    ASSERT_TRUE(made.has_value());
    const std::optional<fs::path> host = device.files().HostPath(picture);
    ASSERT_TRUE(host.has_value());
    const auto written = fs::last_write_time(*host);
    // Both shipped skins, every picture; none for the layout description,
    // which is no skin.
    EXPECT_TRUE(device.files().Status(u"\\Norvane Keyboard\\SIP\\Skins\\graphite_digit@1.5.png"));
    EXPECT_FALSE(device.files().Status(u"\\Norvane Keyboard\\SIP\\Skins\\layout.sip"));
    // Unchanged, nothing is written again.
    ASSERT_EQ(desktop::InstallFactorPictures(device, sources, kFonts, cache_, 1.5), "");
    EXPECT_EQ(fs::last_write_time(*host), written);
    // A device copy that differs is put right.
    ASSERT_TRUE(device.files().WriteFile(picture, "not a picture"));
    ASSERT_EQ(desktop::InstallFactorPictures(device, sources, kFonts, cache_, 1.5), "");
    EXPECT_EQ(device.files().ReadFile(picture), made);
}

} // namespace
