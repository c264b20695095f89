// Tarn as the device runs it: the installed program started by the shell
// on handhelds of several screens, its full-screen layout in two steps and
// its pen rules.
#include "device/Handheld.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/ModuleLoader.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "platform/Sounds.h"
#include "platform/WindowManager.h"
#include "tarn/KeyMap.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using platform::Rect;

constexpr char16_t kProgram[] = u"\\Norvane Keyboard\\Plinth\\Plinth.exe";
constexpr char16_t kKeyMap[] = u"\\Norvane Keyboard\\Plinth\\Skins\\US_Landscape_Blue\\keys.map";

class TarnProgramTest : public ::testing::Test {
  protected:
    // A handheld with the package installed and the settings made.
    void Install(int32_t width, int32_t height, int32_t dpi = 96, const char16_t* settings = u"") {
        device::HandheldOptions options;
        options.width = width;
        options.height = height;
        options.dpi = dpi;
        options.package.packageList = QUILLET_SOURCE_DIR "/data/package.list";
        options.package.buildDir = QUILLET_BUILD_DIR;
        options.package.dataDir = QUILLET_SOURCE_DIR "/data";
        handheld_.reset(); // one device at a time is current
        handheld_ = std::make_unique<device::Handheld>(options);
        std::string error;
        handheld_->Start();
        ASSERT_TRUE(handheld_->Install(error)) << error;
        ASSERT_TRUE(Device().shell().Execute(u"\\Norvane Keyboard\\preferences.exe", settings, 0));
        ASSERT_TRUE(Device().loop().RunUntilIdle());
    }
    // Starts Tarn; its dialog, or none when it did not start.
    platform::WindowHandle Launch() {
        EXPECT_TRUE(Device().shell().Execute(kProgram, u"", 0));
        EXPECT_TRUE(Device().loop().RunUntilIdle());
        return Windows().FindWindow(u"Plinth");
    }
    void Start(int32_t width, int32_t height, int32_t dpi = 96, const char16_t* settings = u"") {
        Install(width, height, dpi, settings);
        dialog_ = Launch();
        ASSERT_NE(dialog_, platform::kNoWindow);
    }
    platform::Device& Device() { return handheld_->device(); }
    // The installed default key map as the program lays it on the screen
    // it has now: turned upright on a landscape screen.
    tarn::KeyMap ScreenMap() {
        tarn::KeyMap map;
        EXPECT_TRUE(map.Load(kKeyMap));
        const platform::Screen& screen = Device().screen();
        if (screen.Width() > screen.Height()) {
            map.Turn(3, screen.Width(), screen.Height());
        }
        return map;
    }
    // A tap in the middle of the key's first rectangle.
    void TapKey(const tarn::KeyMap& map, int32_t key) {
        const tarn::KeyRect& r = map.Key(key)->rects.front();
        const platform::Point centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        Device().loop().InjectPenDown(centre);
        Device().loop().InjectPenUp(centre);
        Device().loop().RunUntilIdle();
    }
    // The first key whose first value is the given one.
    static int32_t KeyWithValue(const tarn::KeyMap& map, tarn::KeyValue value) {
        for (int32_t key = 0; key < map.KeyCount(); ++key) {
            const tarn::KeyValue& first = map.Key(key)->values.front();
            if (first.flags == value.flags && first.code == value.code) {
                return key;
            }
        }
        ADD_FAILURE() << "no key with code " << value.code;
        return 0;
    }
    void TypeCharacters(std::u16string_view text) {
        for (char16_t c : text) {
            Device().loop().InjectChar(c);
        }
        Device().loop().RunUntilIdle();
    }
    platform::WindowManager& Windows() { return Device().windows(); }

    std::unique_ptr<device::Handheld> handheld_;
    platform::WindowHandle dialog_ = platform::kNoWindow;
};

// Once the loop is idle the window is 239 wide, one pixel short of the screen. The second step is
// still pending then, and RunFor(20) brings it to 240.
TEST_F(TarnProgramTest, TheWindowGrowsToTheFullScreenInTwoSteps) {
    Start(240, 320);
    EXPECT_EQ(Windows().GetWindowRect(dialog_), (Rect{0, 0, 239, 320}));
    EXPECT_FALSE(Device().shell().IsTaskBarVisible());
    EXPECT_FALSE(Device().shell().IsSipButtonVisible());
    EXPECT_FALSE(Device().shell().IsWaitCursorShown());
    EXPECT_TRUE(Device().shell().IsFullScreenDialog(dialog_));
    Device().loop().RunFor(20);
    EXPECT_EQ(Windows().GetWindowRect(dialog_), (Rect{0, 0, 240, 320}));
    EXPECT_EQ(Windows().GetForegroundWindow(), dialog_);
}

// On equal sides there is no narrow first step. The second check shows that no later step changes
// the size either.
TEST_F(TarnProgramTest, ASquareScreenGetsItsSizeAtOnce) {
    Start(480, 480, 192);
    EXPECT_EQ(Windows().GetWindowRect(dialog_), (Rect{0, 0, 480, 480}));
    Device().loop().RunFor(20);
    EXPECT_EQ(Windows().GetWindowRect(dialog_), (Rect{0, 0, 480, 480}));
}

// Turning 640 x 480 gives 480 x 640, and the two steps run again: 479 wide at first, then 480. The
// first is checked with no loop run after Rotate, so it must happen within that call.
TEST_F(TarnProgramTest, TurningTheScreenLaysTheWindowOutAgain) {
    Start(640, 480, 192);
    Device().loop().RunFor(20);
    EXPECT_EQ(Windows().GetWindowRect(dialog_), (Rect{0, 0, 640, 480}));
    handheld_->Rotate();
    EXPECT_EQ(Windows().GetWindowRect(dialog_), (Rect{0, 0, 479, 640}));
    Device().loop().RunFor(20);
    EXPECT_EQ(Windows().GetWindowRect(dialog_), (Rect{0, 0, 480, 640}));
}

// The key sound stands in for an accepted press. One press adds one sound, and a pen down
// elsewhere without a pen up in between must add none.
TEST_F(TarnProgramTest, ASecondPenDownWhileAKeyIsHeldDoesNothing) {
    Start(240, 320, 96, u"KeySoundOn=1");
    platform::Device& device = Device();
    // Counted after Start, so that sounds played while starting do not matter.
    size_t sounds = device.sounds().Played().size();
    device.loop().InjectPenDown({129, 107});
    device.loop().RunUntilIdle();
    EXPECT_EQ(device.sounds().Played().size(), sounds + 1);
    device.loop().InjectPenDown({85, 59});
    device.loop().RunUntilIdle();
    EXPECT_EQ(device.sounds().Played().size(), sounds + 1);
    device.loop().InjectPenUp({129, 107});
    device.loop().RunUntilIdle();
}

// The tap marker's arms reach 80 pixels from the pen; a point on the arm
// changes only while the marker is on.
bool MarkerDrawnAround(device::Handheld& handheld, platform::Point pen) {
    platform::Device& device = handheld.device();
    // This lets the second full-screen step pass, so the pixel read next comes from the settled
    // layout.
    device.loop().RunFor(20);
    // For a pen at (129, 107) this is (129, 167), well within the arm's 80 pixels.
    const platform::Point onArm{pen.x, pen.y + 60};
    const platform::Color before = device.screen().bitmap().GetPixel(onArm.x, onArm.y);
    device.loop().InjectPenDown(pen);
    device.loop().RunUntilIdle();
    const platform::Color during = device.screen().bitmap().GetPixel(onArm.x, onArm.y);
    device.loop().InjectPenUp(pen);
    device.loop().RunUntilIdle();
    // A failure here is recorded against the calling test but does not alter the returned answer.
    EXPECT_EQ(device.screen().bitmap().GetPixel(onArm.x, onArm.y), before)
        << "the repaint takes the marker off";
    return during != before;
}

// CompletionOn is the same in both runs, so the marker setting alone can account for the
// difference.
TEST_F(TarnProgramTest, TheTapMarkerIsDrawnOnlyWhenOn) {
    Start(240, 320, 96, u"TapMarkerOn=0 CompletionOn=0");
    EXPECT_FALSE(MarkerDrawnAround(*handheld_, {129, 107}));
    Start(240, 320, 96, u"TapMarkerOn=1 CompletionOn=0");
    EXPECT_TRUE(MarkerDrawnAround(*handheld_, {129, 107}));
}

TEST_F(TarnProgramTest, SendWaitsInItsOrderAndEndsTheProgram) {
    Start(240, 320, 96, u"CompletionOn=0");
    platform::Device& device = Device();
    device.loop().InjectPenDown({129, 107});
    device.loop().InjectPenUp({129, 107});
    device.loop().RunUntilIdle();
    // Read after the first key has been handled, so that the difference covers the send key alone.
    const uint64_t before = device.clock().Now();
    device.loop().InjectPenDown({47, 225});
    device.loop().InjectPenUp({47, 225});
    device.loop().RunUntilIdle();
    // 400 ms for the program in front, 500 for the clipboard, the bridge's
    // 400 inside the paste and 200 before it is unloaded.
    EXPECT_EQ(device.clock().Now() - before, 1500u);
    EXPECT_EQ(handheld_->notes().Text(), u"h");
    EXPECT_FALSE(Windows().Exists(dialog_));
    // The program is the last thing the shell ran, so its record is at the back.
    const auto& runs = device.shell().Executions();
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.back().exitCode, 0);
    // Load adds a reference of its own, so a count of 1 means the finished program left none
    // behind.
    EXPECT_EQ(device.modules().LoadCount(device.modules().Load(kProgram)), 1)
        << "the program's module was freed";
}

// A key map's rectangles are kept on the screen; a map whose editor lies
// off it is refused as a map that cannot be loaded.
TEST_F(TarnProgramTest, AMapIsClippedToTheScreenAndOneWithoutAnEditorOnItIsRefused) {
    struct Case {
        const char* rectangles = "";
        bool starts = false;
        Rect editor;
    };
    const Case cases[] = {
        {"0 0 1048576 1048576\n64 0 239 239", true, {0, 0, 240, 320}},
        {"-1048576 2 29 1048576\n0 0 1048576 1048576", true, {0, 2, 30, 320}},
        {"5000 5000 20000 20000\n64 0 239 239", false, {}},
        {"30 2 2 237\n64 0 239 239", false, {}},
    };
    for (const Case& c : cases) {
        Install(240, 320, 96, u"CompletionOn=0");
        std::string map = *Device().files().ReadFile(kKeyMap);
        // The first two lines are the editor and page rectangles.
        map.replace(0, map.find('\n', map.find('\n') + 1), c.rectangles);
        ASSERT_TRUE(Device().files().WriteFile(kKeyMap, map));
        const size_t boxes = Device().boxes().Shown().size();
        dialog_ = Launch();
        EXPECT_EQ(dialog_ != platform::kNoWindow, c.starts) << c.rectangles;
        if (!c.starts) {
            ASSERT_EQ(Device().boxes().Shown().size(), boxes + 1) << c.rectangles;
            EXPECT_EQ(Device().boxes().Shown().back().text, u"Cannot load .map file!");
            continue;
        }
        const std::vector<platform::WindowHandle> children = Windows().GetChildren(dialog_);
        ASSERT_FALSE(children.empty());
        EXPECT_EQ(Windows().GetWindowRect(children.front()), c.editor) << c.rectangles;
        if (c.editor.right == 240) {
            continue; // the editor covers the keys
        }
        // The page view opens over the clipped page rectangle and paints.
        const tarn::KeyMap screenMap = ScreenMap();
        TapKey(screenMap, KeyWithValue(screenMap, {tarn::key_flag::Command, tarn::key_command::PageView}));
        const platform::WindowHandle page = Windows().GetFocus();
        ASSERT_NE(page, children.front());
        EXPECT_EQ(Windows().GetWindowText(page), u"NVN_TARN_PREVIEW_EDIT");
        const Rect pageRect = Windows().GetWindowRect(page);
        EXPECT_EQ(pageRect, (Rect{0, 0, 240, 320})) << c.rectangles;
    }
}

// After the screen turned, the arrow keys move the caret as they do in a
// program started on the turned screen: the key table follows the map.
TEST_F(TarnProgramTest, AfterATurnTheArrowKeysPostTheirTurnedCodes) {
    struct Case {
        uint16_t arrow;
        const char16_t* sent;
    };
    // "abcd" typed, the arrow, then "x"; the editor reads left to right.
    const Case cases[] = {{tarn::virtual_key::Left, u"abcxd"},
                          {tarn::virtual_key::Up, u"xabcd"},
                          {tarn::virtual_key::Right, u"abcdx"},
                          {tarn::virtual_key::Down, u"abcdx"}};
    for (const Case& c : cases) {
        for (bool turned : {false, true}) {
            // Landscape from the start, or portrait and then turned.
            Start(turned ? 240 : 320, turned ? 320 : 240, 96, u"CompletionOn=0");
            if (turned) {
                handheld_->Rotate();
            }
            Device().loop().RunFor(20);
            const tarn::KeyMap map = ScreenMap();
            TypeCharacters(u"abcd");
            TapKey(map, KeyWithValue(map, {tarn::key_flag::VirtualKey, c.arrow}));
            TypeCharacters(u"x");
            TapKey(map, KeyWithValue(map, {tarn::key_flag::Command, tarn::key_command::Send}));
            EXPECT_EQ(handheld_->notes().Text(), c.sent)
                << "arrow " << c.arrow << (turned ? " after a turn" : "");
        }
    }
}

} // namespace
