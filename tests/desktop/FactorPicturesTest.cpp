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
#include "skin/SkinImage.h"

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

// A skin that comes only as pictures: its high-resolution pictures scaled,
// a face as its two halves and a strip as its frames, each at the factor.
TEST_F(FactorPicturesTest, AnOwnSkinsPicturesAreScaledToTheFactor) {
    std::unique_ptr<device::Handheld> handheld = Installed(3);
    platform::Device& device = handheld->device();
    platform::FileSystem& files = device.files();
    const platform::Text folder = u"\\Norvane Keyboard\\SIP\\Skins\\";
    ASSERT_TRUE(
        files.WriteFile(folder + u"mine.sip", "Btn_Alphabet mine_alpha.png 1\nArrows mine_arrows.png 7\n"));
    // The face has a high-resolution picture, the strip only its own.
    struct Copy {
        const char16_t* from;
        const char16_t* to;
    };
    for (const Copy& copy :
         {Copy{u"blue_alpha.png", u"mine_alpha.png"}, Copy{u"blue_alpha_VGA.PNG", u"mine_alpha_VGA.PNG"},
          Copy{u"blue_arrows.png", u"mine_arrows.png"}}) {
        const std::optional<std::string> bytes = files.ReadFile(folder + copy.from);
        ASSERT_TRUE(bytes.has_value());
        ASSERT_TRUE(files.WriteFile(folder + copy.to, *bytes));
    }
    EXPECT_EQ(desktop::InstallFactorPictures(device, kSource / "data/skins/source", kFonts, cache_, 3), "");
    struct Want {
        const char16_t* file;
        int32_t width, height;
    };
    // blue_alpha.png is two halves of 18 x 17, blue_arrows.png seven frames
    // of 16 x 13 (as the skins' layout has them).
    for (const Want& want : {Want{u"mine_alpha@3.png", 2 * 54, 51}, Want{u"mine_arrows@3.png", 7 * 48, 39}}) {
        skin::SkinImage image;
        const std::optional<std::string> bytes = files.ReadFile(folder + want.file);
        ASSERT_TRUE(bytes && image.LoadPngBytes(*bytes)) << platform::ToUtf8(want.file);
        EXPECT_EQ(image.width(), want.width) << platform::ToUtf8(want.file);
        EXPECT_EQ(image.height(), want.height) << platform::ToUtf8(want.file);
    }
}

} // namespace
