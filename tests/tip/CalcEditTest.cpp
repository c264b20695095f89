/*
 * Drives a CalcEdit field on a device made for each test, and judges it by its state, by the
 * pixels on the screen and by the messages its parent receives. Make creates the field at a fixed
 * place in the parent, which lets the pixel helpers take coordinates relative to the field. Those
 * helpers run the loop until idle before reading, so that pending painting has reached the bitmap.
 * A test that does not call Make works on a field object without a window.
 */
#include "quillet/tip/CalcEdit.h"

#include "platform/Device.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/Screen.h"
#include "platform/WindowManager.h"
#include "quillet/host/ModuleState.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using platform::Color;
using platform::Rgb;

// A parent that records the taps its fields report.
class Parent : public platform::Window {
  public:
    struct Tap {
        platform::WParam wParam;
        platform::LParam lParam;
    };
    std::vector<Tap> taps;

  protected:
    // Tap reports are recorded and end here; other messages take the base class's normal path.
    platform::LResult WindowProcedure(uint32_t message, platform::WParam wParam,
                                      platform::LParam lParam) override {
        if (message == CalcEdit::kTapMessage) {
            taps.push_back({wParam, lParam});
            return 0;
        }
        return Window::WindowProcedure(message, wParam, lParam);
    }
};

class CalcEditTest : public ::testing::Test {
  public:
    CalcEditTest(const CalcEditTest&) = delete;
    CalcEditTest& operator=(const CalcEditTest&) = delete;

  protected:
    // The device must be current before the parent window is created on it.
    CalcEditTest() {
        device_.MakeCurrent();
        ResetModuleState();
        parent_.Create(u"Parent", platform::style::Popup | platform::style::Visible, {0, 0, 240, 100},
                       platform::kNoWindow, 0);
    }
    // The destructor body runs before the members are destroyed, so the window goes while device_
    // still exists.
    ~CalcEditTest() override { parent_.Destroy(); }

    // A field at (10, 10) of 100 x 40 with the given margin and band.
    void Make(int32_t margin, int32_t band, Color border = Rgb(0, 0, 0)) {
        ASSERT_TRUE(field_.Create({10, 10, 110, 50}, parent_.Handle(), 1001));
        field_.SetFont(u"DejaVu Sans", 12, 12);
        // The first grey is the plain background and the second the focused one. The tests compare
        // pixels with these exact values.
        field_.SetColours(Rgb(200, 200, 200), Rgb(250, 250, 250), border, Rgb(0, 0, 0), Rgb(0, 0, 0));
        field_.SetMargin(margin);
        field_.SetBandHeight(band);
    }
    // The parent sits at the screen's origin, so field point (0, 0) is screen pixel (10, 10).
    Color Pixel(int32_t x, int32_t y) {
        device_.loop().RunUntilIdle();
        return device_.screen().bitmap().GetPixel(10 + x, 10 + y);
    }
    // Pixels of the field's rows [top, bottom) that are not the colour.
    int32_t InkedPixels(int32_t top, int32_t bottom, Color background) {
        device_.loop().RunUntilIdle();
        int32_t inked = 0;
        for (int32_t y = top; y < bottom; ++y) {
            for (int32_t x = 0; x < 100; ++x) {
                inked += device_.screen().bitmap().GetPixel(10 + x, 10 + y) != background ? 1 : 0;
            }
        }
        return inked;
    }

    // Declared first and therefore destroyed last, after the windows that live on it.
    platform::Device device_;
    Parent parent_;
    CalcEdit field_;
};

// A margin of -1 is refused and leaves the old value of 1, while 0 is a valid margin.
TEST_F(CalcEditTest, StartsAsDocumented) {
    EXPECT_EQ(field_.margin(), 1);
    EXPECT_EQ(field_.bandHeight(), 0);
    EXPECT_EQ(field_.mainFormat(), 38u);
    EXPECT_EQ(field_.focused(), 0);
    field_.SetMargin(-1);
    EXPECT_EQ(field_.margin(), 1) << "a negative margin is not taken";
    field_.SetMargin(0);
    EXPECT_EQ(field_.margin(), 0);
}

TEST_F(CalcEditTest, ABandOfTheWholeHeightShowsOnlyTheMainText) {
    Make(0, 20);
    field_.SetTexts(u"second", u"main");
    EXPECT_GT(InkedPixels(0, 20, Rgb(200, 200, 200)), 0) << "the main text";
    EXPECT_GT(InkedPixels(20, 40, Rgb(200, 200, 200)), 0) << "the second line under the band";
    field_.SetBandHeight(40);
    // With no main text, ink in these 40 rows could only come from the second line, which is kept
    // but has no room below the band.
    field_.SetTexts(u"second", u"");
    EXPECT_EQ(InkedPixels(0, 40, Rgb(200, 200, 200)), 0);
    EXPECT_EQ(field_.secondLine(), u"second");
}

TEST_F(CalcEditTest, WithoutAMarginThereIsNoBorderAndTheTextStartsAtTheEdge) {
    // The border is red so that a frame drawn by mistake would show against the grey.
    Make(0, 40, Rgb(255, 0, 0));
    field_.SetMainFormat(platform::text_format::SingleLine);
    field_.SetTexts(u"", u"W");
    EXPECT_EQ(Pixel(99, 39), Rgb(200, 200, 200)) << "no frame";
    // Stays -1 if no column has ink, which the first check after the loop then reports. The outer
    // loop ends at the first inked column.
    int32_t firstInked = -1;
    for (int32_t x = 0; x < 100 && firstInked < 0; ++x) {
        for (int32_t y = 0; y < 40; ++y) {
            if (Pixel(x, y) != Rgb(200, 200, 200)) {
                firstInked = x;
                break;
            }
        }
    }
    EXPECT_GE(firstInked, 0);
    EXPECT_LE(firstInked, 1) << "left-aligned text at the client edge";
}

TEST_F(CalcEditTest, AMarginFramesTheFieldTwiceAndInsetsTheText) {
    Make(2, 20, Rgb(240, 10, 0));
    // In this example each channel goes up by 30 and wraps at 256: 240 + 30 = 270 becomes 14, 10
    // becomes 40 and 0 becomes 30.
    EXPECT_EQ(CalcEdit::Lightened(Rgb(240, 10, 0)), Rgb(14, 40, 30));
    // With a margin of 2, column 0 has the border colour, column 1 the lightened one, and the
    // background starts at column 2. The lower right corner mirrors this at (99, 39) and (98, 38).
    EXPECT_EQ(Pixel(0, 20), Rgb(240, 10, 0));
    EXPECT_EQ(Pixel(99, 39), Rgb(240, 10, 0));
    EXPECT_EQ(Pixel(1, 20), Rgb(14, 40, 30));
    EXPECT_EQ(Pixel(98, 38), Rgb(14, 40, 30));
    EXPECT_EQ(Pixel(2, 20), Rgb(200, 200, 200));
    field_.SetFocused(1);
    EXPECT_EQ(Pixel(2, 20), Rgb(250, 250, 250)) << "the focused background";
}

TEST_F(CalcEditTest, BackspaceEmptiesTheMainTextAndOtherCharactersAppend) {
    Make(0, 40);
    field_.SetTexts(u"kept", u"12");
    for (char16_t c : {u'3', u'.', u'4'}) {
        device_.windows().Send(field_.Handle(), platform::msg::Char, c, 0);
    }
    EXPECT_EQ(field_.mainText(), u"123.4");
    // Backspace (0x08) drops the whole main text, not just its last character, and leaves the
    // second line alone.
    device_.windows().Send(field_.Handle(), platform::msg::Char, 0x08, 0);
    EXPECT_EQ(field_.mainText(), u"");
    EXPECT_EQ(field_.secondLine(), u"kept");
}

TEST_F(CalcEditTest, APenDownTellsTheParentWithoutTakingTheFocus) {
    Make(0, 40);
    // Screen point (17, 15) is point (7, 5) of the field, and the parent is told the latter. The
    // field's handle in wParam tells the parent which field was tapped.
    device_.loop().InjectPenDown({10 + 7, 10 + 5});
    device_.loop().RunUntilIdle();
    ASSERT_EQ(parent_.taps.size(), 1u);
    EXPECT_EQ(parent_.taps[0].wParam, static_cast<platform::WParam>(field_.Handle()));
    EXPECT_EQ(parent_.taps[0].lParam, platform::MakeLParam(7, 5));
    EXPECT_NE(device_.windows().GetFocus(), field_.Handle());
}

} // namespace
} // namespace quillet
