// The panel's window on a real (virtual) X server of 24 or 16 bits a
// pixel: the picture scaled to the screen's width in the server's colours,
// only the changed area sent, exposures drawn from the kept picture, and
// the pointer as the pen in panel pixels. Run by run_under_xvfb.sh.
#include "desktop/PanelWindow.h"

#include "device/XConnection.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

// After the test library, whose names Xlib's macros (None, Bool) would take.
#include "ServerColours.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace desktop {
namespace {

using Kind = platform::InputEvent::Kind;

platform::Bitmap Pattern(int32_t width, int32_t height, uint8_t blue) {
    platform::Bitmap picture(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            picture.SetPixel(x, y,
                             platform::Rgb(static_cast<uint8_t>(10 * x), static_cast<uint8_t>(30 * y), blue));
        }
    }
    return picture;
}

bool Within(double seconds, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class PanelWindowTest : public ::testing::Test {
  public:
    PanelWindowTest(const PanelWindowTest&) = delete;
    PanelWindowTest& operator=(const PanelWindowTest&) = delete;

  protected:
    PanelWindowTest() = default;
    ~PanelWindowTest() override = default;
    void SetUp() override {
        std::string error;
        connection_ = device::OpenXConnection(error);
        probe_ = XOpenDisplay(nullptr);
        ASSERT_TRUE(connection_ && probe_) << error;
        const std::optional<device::PixelFormat> format = device::ServerPixelFormat(connection_.get(), error);
        ASSERT_TRUE(format) << error;
        colours_.emplace(probe_);
        // 24 x 8 panel pixels across the 1024-pixel wide screen: 42.67
        // window pixels each way.
        const int screen = DefaultScreen(connection_.get());
        const PanelPlacement monitor{0, 0, DisplayWidth(connection_.get(), screen),
                                     DisplayHeight(connection_.get(), screen)};
        panel_ = PanelWindow::Open(connection_.get(), *format, 24, 8, 1024.0 / 24, Edge::Bottom, Role::Dock,
                                   monitor, error);
        ASSERT_NE(panel_, nullptr) << error;
        XSync(connection_.get(), False);
    }
    void TearDown() override {
        panel_.reset();
        if (probe_) {
            XCloseDisplay(probe_);
        }
    }
    uint32_t PixelAt(int x, int y) {
        XImage* image = XGetImage(probe_, panel_->handle(), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) {
            return 0xFFFFFFFF;
        }
        const uint32_t pixel = colours_->Decode(XGetPixel(image, 0, 0));
        XDestroyImage(image);
        return pixel;
    }
    bool Shows(int x, int y, platform::Color color) {
        return colours_->Same(PixelAt(x, y), ServerColours::Rgb24(color));
    }
    std::vector<platform::InputEvent> Events(size_t count) {
        std::vector<platform::InputEvent> events;
        Within(2, [&] {
            while (XPending(connection_.get()) > 0) {
                XEvent event;
                XNextEvent(connection_.get(), &event);
                if (event.xany.window == panel_->handle()) {
                    panel_->Handle(event, events);
                }
            }
            return events.size() >= count;
        });
        return events;
    }
    void Tap(int x, int y) {
        int rootX = 0;
        int rootY = 0;
        Window child = 0;
        XTranslateCoordinates(probe_, panel_->handle(), DefaultRootWindow(probe_), x, y, &rootX, &rootY,
                              &child);
        XTestFakeMotionEvent(probe_, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(probe_, 1, True, CurrentTime);
        XTestFakeButtonEvent(probe_, 1, False, CurrentTime);
        XSync(probe_, False);
    }

    device::XConnection connection_;
    ::Display* probe_ = nullptr;
    std::optional<ServerColours> colours_;
    std::unique_ptr<PanelWindow> panel_;
};

TEST_F(PanelWindowTest, ThePictureFillsTheWindowInTheServersColours) {
    // The panel's part of a larger source, at (5, 2).
    const platform::Bitmap source = Pattern(40, 12, 200);
    const platform::Rect all{0, 0, 40, 12};
    panel_->Present(source, {5, 2}, all);
    XSync(connection_.get(), False);
    const double scale = 1024.0 / 24;
    struct Point {
        int x, y;
    };
    // Corners, the middle, and the last window pixel of a panel pixel.
    const Point points[] = {{0, 0}, {1023, 340}, {512, 170}, {42, 42}, {43, 43}, {300, 100}};
    for (const Point& point : points) {
        const auto panelX = static_cast<int32_t>(point.x / scale);
        const auto panelY = static_cast<int32_t>(point.y / scale);
        EXPECT_TRUE(
            Within(2, [&] { return Shows(point.x, point.y, source.GetPixel(5 + panelX, 2 + panelY)); }))
            << point.x << "," << point.y << " shows " << std::hex << PixelAt(point.x, point.y);
    }
}

TEST_F(PanelWindowTest, OnlyTheChangedAreaIsSentAndExposuresShowTheKeptPicture) {
    const platform::Bitmap first = Pattern(24, 8, 200);
    panel_->Present(first, {0, 0}, {0, 0, 24, 8});
    // Everything differs now, but only panel pixel (3, 1) is said to.
    const platform::Bitmap second = Pattern(24, 8, 20);
    panel_->Present(second, {0, 0}, {3, 1, 4, 2});
    XSync(connection_.get(), False);
    EXPECT_TRUE(Within(2, [&] { return Shows(3 * 43 + 20, 1 * 43 + 20, second.GetPixel(3, 1)); }));
    EXPECT_TRUE(Shows(10 * 43 + 20, 5 * 43 + 20, first.GetPixel(10, 5)));

    // A window over it and gone again: the picture comes back as it was
    // shown, from the window's own copy.
    XSetWindowAttributes white{};
    white.background_pixel = WhitePixel(probe_, DefaultScreen(probe_));
    XWindowAttributes place{};
    XGetWindowAttributes(probe_, panel_->handle(), &place);
    const Window over = XCreateWindow(probe_, DefaultRootWindow(probe_), place.x, place.y, 600, 300, 0,
                                      CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &white);
    XMapRaised(probe_, over);
    XSync(probe_, False);
    XDestroyWindow(probe_, over);
    XSync(probe_, False);
    EXPECT_TRUE(Within(2, [&] {
        Events(0);
        return Shows(10 * 43 + 20, 5 * 43 + 20, first.GetPixel(10, 5)) &&
               Shows(3 * 43 + 20, 1 * 43 + 20, second.GetPixel(3, 1));
    }));
}

TEST_F(PanelWindowTest, ThePointerIsThePenInPanelPixelsAndASecondTapIsTheDoubleTap) {
    panel_->Present(Pattern(24, 8, 200), {0, 0}, {0, 0, 24, 8});
    Tap(100, 200);
    auto events = Events(2);
    ASSERT_EQ(events.size(), 2U);
    EXPECT_EQ(events[0].kind, Kind::PenDown);
    EXPECT_EQ(events[0].point, (platform::Point{2, 4}));
    EXPECT_EQ(events[1].kind, Kind::PenUp);
    // Again at once, a few window pixels away: the double tap.
    Tap(110, 205);
    events = Events(2);
    ASSERT_EQ(events.size(), 2U);
    EXPECT_EQ(events[0].kind, Kind::DoubleTap);
    // Far away: a tap of its own.
    Tap(900, 50);
    events = Events(2);
    ASSERT_EQ(events.size(), 2U);
    EXPECT_EQ(events[0].kind, Kind::PenDown);
    EXPECT_EQ(events[0].point, (platform::Point{21, 1}));
}

} // namespace
} // namespace desktop
