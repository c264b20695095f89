/*
 * Checks CheckScreenshot, which compares a screen with a reference PNG and tolerates small
 * differences. Each test draws a screen in memory, mostly writes a reference with WritePng, then
 * compares the same or an altered picture with it. The tests look at the verdict, the message and
 * the files that a failure leaves in the failures folder. The fixture supplies the device and a
 * temporary folder that it empties before and removes after each test.
 */
#include "device/ScreenshotCheck.h"

#include "platform/Device.h"
#include "platform/DrawingContext.h"
#include "platform/PngWriter.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace device;

namespace {

namespace fs = std::filesystem;

class ScreenshotCheckTest : public ::testing::Test {
  public:
    ScreenshotCheckTest(const ScreenshotCheckTest&) = delete;
    ScreenshotCheckTest& operator=(const ScreenshotCheckTest&) = delete;

  protected:
    // The members are already initialised when this body runs, so folder_ is set. Clearing it
    // first removes what an interrupted run with the same process id may have left.
    ScreenshotCheckTest() {
        device_.MakeCurrent();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    ~ScreenshotCheckTest() override { fs::remove_all(folder_); }

    // A Notes-like screen: a white page with a line of text.
    platform::Bitmap Screen(platform::TextView text, int32_t width = 240, int32_t height = 320) {
        platform::Bitmap screen(width, height);
        screen.Fill(platform::Rgb(255, 255, 255));
        platform::DrawingContext context(screen);
        context.TextOut(4, 24, text);
        return screen;
    }

    platform::Device device_;
    // Must stay declared before reference_ and failures_, which are built from it in declaration
    // order. The process id keeps test processes that run at the same time out of each other's
    // folder.
    const fs::path folder_ = fs::temp_directory_path() / ("quillet-shot-check-" + std::to_string(::getpid()));
    const fs::path reference_ = folder_ / "notes.png";
    const fs::path failures_ = folder_ / "failures";
};

TEST_F(ScreenshotCheckTest, MatchesTheSamePictureAndOneAShadeOff) {
    const platform::Bitmap screen = Screen(u"hello world");
    ASSERT_TRUE(platform::WritePng(screen, reference_));
    EXPECT_TRUE(CheckScreenshot(screen, reference_, failures_).matched);

    // Every pixel a shade off, as antialiasing may move.
    platform::Bitmap shaded = screen;
    for (int32_t y = 0; y < shaded.Height(); ++y) {
        for (int32_t x = 0; x < shaded.Width(); ++x) {
            const platform::Color c = shaded.GetPixel(x, y);
            // Moves towards the middle so that the value stays within 0 to 255: 255 becomes 235
            // and 0 becomes 20. Adding 20 throughout would wrap in the cast, 275 to 19.
            const int red = platform::RedOf(c) > 127 ? platform::RedOf(c) - 20 : platform::RedOf(c) + 20;
            shaded.SetPixel(
                x, y, platform::Rgb(static_cast<uint8_t>(red), platform::GreenOf(c), platform::BlueOf(c)));
        }
    }
    EXPECT_TRUE(CheckScreenshot(shaded, reference_, failures_).matched);
    // A handful of pixels further off.
    platform::Bitmap nearly = screen;
    nearly.SetPixel(0, 0, platform::Rgb(240, 240, 240));
    // This pixel is far from the white page, but at most two pixels stand out here, within the
    // four that may differ.
    nearly.SetPixel(100, 200, platform::Rgb(10, 30, 30));
    EXPECT_TRUE(CheckScreenshot(nearly, reference_, failures_).matched);
    EXPECT_FALSE(fs::exists(failures_ / "notes.diff.png"));
}

TEST_F(ScreenshotCheckTest, OneChangedLetterFailsAndWritesTheActualAndTheDifference) {
    ASSERT_TRUE(platform::WritePng(Screen(u"hello world"), reference_));
    for (platform::TextView text : {u"hello worle", u"hello w0rld", u"hellO world"}) {
        // Without this, the files written for the previous text would satisfy the checks for this
        // one. The folder is then gone, so CheckScreenshot has to create it.
        fs::remove_all(failures_);
        ShotCheck check = CheckScreenshot(Screen(text), reference_, failures_);
        EXPECT_FALSE(check.matched) << platform::ToUtf8(text);
        EXPECT_NE(check.message.find("pixels differ from notes.png (at most 4 may)"), std::string::npos)
            << check.message;
        EXPECT_TRUE(fs::exists(failures_ / "notes.actual.png"));
        EXPECT_TRUE(fs::exists(failures_ / "notes.diff.png"));
    }
}

TEST_F(ScreenshotCheckTest, AWrongSizeOrAMissingReferenceFails) {
    ASSERT_TRUE(platform::WritePng(Screen(u"x"), reference_));
    // The swapped sides give the same number of pixels, 76800, so a comparison of the count alone
    // would not notice. The message names the screen's size first.
    ShotCheck check = CheckScreenshot(Screen(u"x", 320, 240), reference_, failures_);
    EXPECT_FALSE(check.matched);
    EXPECT_EQ(check.message, "the screen is 320x240 but notes.png is 240x320");
    EXPECT_TRUE(fs::exists(failures_ / "notes.actual.png"));

    check = CheckScreenshot(Screen(u"x"), folder_ / "none.png", failures_);
    EXPECT_FALSE(check.matched);
    EXPECT_EQ(check.message, "there is no reference screenshot " + (folder_ / "none.png").string());
}

} // namespace
