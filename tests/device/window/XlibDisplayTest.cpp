// The windowed handheld on a real (virtual) X server of 24 or 16 bits a pixel: the picture in the
// window, a turned screen, exposures, the pen and the keys, closing, and
// the program itself answering a tap. Run by run_under_xvfb.sh.
#include "device/XlibDisplay.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// After the test library, whose names Xlib's macros (None, Bool) would take.
#include "ServerColours.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using Kind = platform::InputEvent::Kind;

// A second client: looks at the window and drives the pointer and keys.
class WindowTest : public ::testing::Test {
  public:
    WindowTest(const WindowTest&) = delete;
    WindowTest& operator=(const WindowTest&) = delete;

  protected:
    WindowTest() : probe_(XOpenDisplay(nullptr)), colours_(probe_) {}
    ~WindowTest() override {
        if (probe_) {
            XCloseDisplay(probe_);
        }
    }
    void SetUp() override { ASSERT_NE(probe_, nullptr) << "no X display"; }

    // The window titled "Handheld", or 0.
    Window FindWindow() {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(probe_, DefaultRootWindow(probe_), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) {
                char* name = nullptr;
                if (XFetchName(probe_, children[i], &name) && name) {
                    found = std::strcmp(name, "Handheld") == 0 ? children[i] : 0;
                    XFree(name);
                }
            }
            XFree(children);
        }
        return found;
    }
    XWindowAttributes Attributes(Window window) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(probe_, window, &attributes);
        return attributes;
    }
    // The window's pixel as 0xRRGGBB.
    uint32_t PixelAt(Window window, int x, int y) {
        XImage* image = XGetImage(probe_, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) {
            return 0xFFFFFFFF;
        }
        const uint32_t pixel = colours_.Decode(XGetPixel(image, 0, 0));
        XDestroyImage(image);
        return pixel;
    }
    // Whether the window's pixel shows `color`, as closely as the server's
    // depth can.
    bool Shows(Window window, int x, int y, platform::Color color) {
        return colours_.Same(PixelAt(window, x, y), ServerColours::Rgb24(color));
    }
    // Waits for the window titled "Handheld" to be made and named, event by
    // event: the probe hears of each new top-level window and then of its
    // properties. `seconds` only bounds a wait for a window that never comes.
    // Call ListenForWindows before the window is made.
    Window AwaitWindow(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            if (const Window found = FindWindow()) {
                return found;
            }
            while (XPending(probe_) == 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    end - std::chrono::steady_clock::now());
                pollfd descriptor{ConnectionNumber(probe_), POLLIN, 0};
                if (left.count() <= 0 || ::poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) {
                    return 0;
                }
            }
            XEvent event;
            XNextEvent(probe_, &event);
            if (event.type == CreateNotify) {
                // Its title may be set after this: hear of that too.
                XSelectInput(probe_, event.xcreatewindow.window, PropertyChangeMask);
            }
        }
    }
    void ListenForWindows() {
        XSelectInput(probe_, DefaultRootWindow(probe_), SubstructureNotifyMask);
        XSync(probe_, False);
    }
    // Waits up to `seconds` for `done`.
    static bool Within(double seconds, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    // The pointer to window pixel (x, y).
    void MoveTo(Window window, int x, int y) {
        int rootX = 0;
        int rootY = 0;
        Window child = 0;
        XTranslateCoordinates(probe_, window, DefaultRootWindow(probe_), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(probe_, -1, rootX, rootY, CurrentTime);
        XSync(probe_, False);
    }
    void Button(bool down) {
        XTestFakeButtonEvent(probe_, 1, down ? True : False, CurrentTime);
        XSync(probe_, False);
    }
    void Key(KeySym symbol, bool down) {
        XTestFakeKeyEvent(probe_, XKeysymToKeycode(probe_, symbol), down ? True : False, CurrentTime);
        XSync(probe_, False);
    }
    void Strike(KeySym symbol) {
        Key(symbol, true);
        Key(symbol, false);
    }
    // The window manager's close button: WM_DELETE_WINDOW.
    void Close(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(probe_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(probe_, "WM_DELETE_WINDOW", False));
        XSendEvent(probe_, window, False, NoEventMask, &event);
        XSync(probe_, False);
    }

    ::Display* probe_;
    ServerColours colours_;
};

// A screen whose every pixel has its own colour.
platform::Bitmap Pattern(int32_t width, int32_t height) {
    platform::Bitmap screen(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            screen.SetPixel(x, y,
                            platform::Rgb(static_cast<uint8_t>(40 * x), static_cast<uint8_t>(40 * y), 200));
        }
    }
    return screen;
}

class XlibDisplayTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ListenForWindows();
        std::string error;
        display_ = device::XlibDisplay::Open(4, 3, 2, error);
        ASSERT_NE(display_, nullptr) << error;
        window_ = AwaitWindow(30);
        ASSERT_NE(window_, 0U);
    }
    // Input events until `count` have come (or two seconds went by).
    std::vector<platform::InputEvent> Events(size_t count) {
        std::vector<platform::InputEvent> events;
        bool quit = false;
        Within(2, [&] {
            display_->WaitForInput(20);
            for (const auto& event : display_->PollInput(quit)) {
                events.push_back(event);
            }
            return events.size() >= count;
        });
        return events;
    }
    void ExpectPicture(const platform::Bitmap& screen) {
        for (int32_t y = 0; y < screen.Height() * 2; ++y) {
            for (int32_t x = 0; x < screen.Width() * 2; ++x) {
                ASSERT_TRUE(Shows(window_, x, y, screen.GetPixel(x / 2, y / 2))) << x << "," << y;
            }
        }
    }

    // Shows a whole new picture.
    void Show(const platform::Bitmap& screen) {
        display_->Present(screen, {0, 0, screen.Width(), screen.Height()});
    }

    std::unique_ptr<device::XlibDisplay> display_;
    Window window_ = 0;
};

TEST_F(XlibDisplayTest, TheWindowShowsWithItsFirstPictureScaledUpAndATurnResizesIt) {
    EXPECT_EQ(Attributes(window_).map_state, IsUnmapped);
    const platform::Bitmap upright = Pattern(4, 3);
    Show(upright);
    XSync(probe_, False);
    EXPECT_EQ(Attributes(window_).map_state, IsViewable);
    ExpectPicture(upright);

    const platform::Bitmap turned = Pattern(3, 4);
    Show(turned);
    // The probe's round trip is not ordered after the display's own
    // requests (the server may read the probe first): wait for the resize
    // and the last pixel drawn after it.
    EXPECT_TRUE(Within(2, [&] {
        const XWindowAttributes now = Attributes(window_);
        return now.width == 6 && now.height == 8 && Shows(window_, 5, 7, turned.GetPixel(2, 3));
    }));
    ExpectPicture(turned);

    // A window over it and gone again: the exposure draws the picture anew.
    XSetWindowAttributes white{};
    white.background_pixel = WhitePixel(probe_, DefaultScreen(probe_));
    const XWindowAttributes place = Attributes(window_);
    const Window cover = XCreateWindow(probe_, DefaultRootWindow(probe_), place.x, place.y, 20, 20, 0,
                                       CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &white);
    XMapRaised(probe_, cover);
    XSync(probe_, False);
    XDestroyWindow(probe_, cover);
    XSync(probe_, False);
    // The server clears what was under it to the window's black.
    ASSERT_EQ(PixelAt(window_, 1, 1), 0U);
    EXPECT_TRUE(Within(2, [&] {
        bool quit = false;
        display_->PollInput(quit);
        return Shows(window_, 1, 1, turned.GetPixel(0, 0));
    }));
    ExpectPicture(turned);
}

TEST_F(XlibDisplayTest, TheMouseIsThePenInScreenPixels) {
    Show(Pattern(4, 3));
    MoveTo(window_, 3, 5);
    Button(true);
    MoveTo(window_, 7, 1);
    Button(false);
    auto events = Events(3);
    ASSERT_EQ(events.size(), 3U);
    EXPECT_EQ(events[0].kind, Kind::PenDown);
    EXPECT_EQ(events[0].point.x, 1);
    EXPECT_EQ(events[0].point.y, 2);
    EXPECT_EQ(events[1].kind, Kind::PenMove);
    EXPECT_EQ(events[1].point.x, 3);
    EXPECT_EQ(events[1].point.y, 0);
    EXPECT_EQ(events[2].kind, Kind::PenUp);
    // Pressed again at once: the double tap.
    Button(true);
    Button(false);
    events = Events(2);
    ASSERT_EQ(events.size(), 2U);
    EXPECT_EQ(events[0].kind, Kind::DoubleTap);
    EXPECT_EQ(events[1].kind, Kind::PenUp);
}

TEST_F(XlibDisplayTest, KeysTypeTextAndBringTheirVirtualKeys) {
    Show(Pattern(4, 3));
    XSetInputFocus(probe_, window_, RevertToParent, CurrentTime);
    Strike(XK_a);
    Strike(XK_Return);
    Key(XK_Shift_L, true);
    Strike(XK_a);
    Strike(XK_Tab); // Shift+Tab is still Tab
    Key(XK_Shift_L, false);
    Strike(XK_Left);
    struct Want {
        Kind kind;
        uint32_t code;
    };
    const Want wants[] = {{Kind::Char, 'a'},     {Kind::KeyDown, 0x0D}, {Kind::Char, 0x0D},
                          {Kind::KeyUp, 0x0D},   {Kind::KeyDown, 0x10}, {Kind::Char, 'A'},
                          {Kind::KeyDown, 0x09}, {Kind::Char, 0x09},    {Kind::KeyUp, 0x09},
                          {Kind::KeyUp, 0x10},   {Kind::KeyDown, 0x25}, {Kind::KeyUp, 0x25}};
    const auto events = Events(std::size(wants));
    ASSERT_EQ(events.size(), std::size(wants));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, wants[i].kind) << "event " << i;
        EXPECT_EQ(events[i].code, wants[i].code) << "event " << i;
    }
}

TEST_F(XlibDisplayTest, TheCloseButtonQuits) {
    Show(Pattern(4, 3));
    Close(window_);
    bool quit = false;
    EXPECT_TRUE(Within(2, [&] {
        display_->WaitForInput(20);
        display_->PollInput(quit);
        return quit;
    }));
}

// The program: a first start asks its install question in the window; a
// tap on Yes installs and Notes comes up; the close button ends it with 0.
TEST_F(WindowTest, TheHandheldAnswersATapInItsWindow) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("handheld-window-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        ::execl(HANDHELD_PROGRAM, HANDHELD_PROGRAM, "--root", root.c_str(), "--build", QUILLET_BUILD_DIR,
                "--data", QUILLET_DATA_DIR, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    Window window = 0;
    EXPECT_TRUE(Within(30, [&] {
        window = window ? window : FindWindow();
        return window && Attributes(window).map_state == IsViewable;
    }));
    if (window) {
        // The question's light box over a black screen; its Yes button is
        // at (86, 186) of the 240 x 320 screen, twice that in the window.
        EXPECT_TRUE(Within(10, [&] { return PixelAt(window, 100, 300) != PixelAt(window, 2, 2); }));
        const uint32_t before = PixelAt(window, 2, 2);
        EXPECT_EQ(before, 0U);
        MoveTo(window, 172, 372);
        Button(true);
        Button(false);
        // Notes' title bar at the top, the input panel at the bottom.
        EXPECT_TRUE(Within(30, [&] { return PixelAt(window, 2, 2) != before; }));
        EXPECT_TRUE(Within(30, [&] { return PixelAt(window, 240, 630) != 0U; }));
        Close(window);
    }
    int status = 0;
    bool ended = Within(10, [&] { return ::waitpid(program, &status, WNOHANG) == program; });
    if (!ended) {
        ::kill(program, SIGKILL);
        ::waitpid(program, &status, 0);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::filesystem::remove_all(root);
}

} // namespace
