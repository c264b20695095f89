/*
 * Paints windows on a test device and reads the screen's pixels back, to check what is repainted,
 * what is clipped and which window ends up in front. The fixture answers a paint message by
 * filling the window with its entry in a colour map and noting the clip box. A test therefore
 * creates windows, sets their colours, and runs the loop until idle before it looks at pixels,
 * because painting arrives as messages. Tests that count messages clear the recorder's log first,
 * so that the initial paint is left out.
 */
#include "platform/DrawingContext.h"
#include "tests/platform/RecordingWindow.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace platform;
using namespace platform::test_support;

class WindowPaintTest : public DeviceTest {
  public:
    // The reaction set in the constructor captures this, so a copied fixture would go on using the
    // maps of the object it was copied from.
    WindowPaintTest(const WindowPaintTest&) = delete;
    WindowPaintTest& operator=(const WindowPaintTest&) = delete;

  protected:
    WindowPaintTest() {
        // Each window paints its whole client area in its own colour.
        recorder.react = [this](WindowHandle window, uint32_t message, WParam,
                                LParam) -> std::optional<LResult> {
            // Only windows with a colour are painted here; for the rest the reaction returns no
            // result. The lookup uses contains because indexing the map would add an entry.
            if (message == msg::Paint && colours.contains(window)) {
                DrawingContext context = windows().BeginPaint(window);
                // Read between BeginPaint and EndPaint, while the context is the one for this
                // paint. A later paint of the same window overwrites the entry.
                clipBoxes[window] = context.ClipBox();
                context.FillRect(windows().GetClientRect(window), colours[window]);
                windows().EndPaint(window);
                return 0;
            }
            return std::nullopt;
        };
    }
    // The windows go while the maps still exist: the reaction reads them if a message comes, and
    // members are destroyed only after this body.
    ~WindowPaintTest() override { windows().DestroyAll(); }

    Color Pixel(int32_t x, int32_t y) { return device.screen().bitmap().GetPixel(x, y); }
    // Counts the paint messages logged for one window since the log was last cleared; each
    // comparison adds 0 or 1.
    size_t Paints(WindowHandle window) const {
        size_t count = 0;
        for (const Entry& entry : recorder.log) {
            count += entry.window == window && entry.message == msg::Paint;
        }
        return count;
    }

    std::map<WindowHandle, Color> colours;
    std::map<WindowHandle, Rect> clipBoxes;
};

constexpr Color kRed = Rgb(255, 0, 0);
constexpr Color kBlue = Rgb(0, 0, 255);
constexpr Color kGreen = Rgb(0, 255, 0);

TEST_F(WindowPaintTest, InvalidationsMergeIntoOnePaint) {
    WindowHandle window = MakeWindow(recorder, {0, 0, 100, 100});
    colours[window] = kRed;
    loop().RunUntilIdle();
    recorder.log.clear();

    windows().Invalidate(window, Rect{10, 10, 20, 20});
    windows().Invalidate(window, Rect{30, 5, 40, 15});
    windows().Invalidate(window, Rect{90, 90, 200, 200}); // clipped to the client area
    // The invalid area is one bounding box, not a list: the smallest left is 10, the smallest top
    // 5, and the right and bottom of 200 are cut to the client area's 100.
    EXPECT_EQ(windows().GetInvalidArea(window), (Rect{10, 5, 100, 100}));
    loop().RunUntilIdle();
    EXPECT_EQ(Paints(window), 1u);
    EXPECT_EQ(clipBoxes[window], (Rect{10, 5, 100, 100}));
    EXPECT_TRUE(windows().GetInvalidArea(window).IsEmpty());
}

TEST_F(WindowPaintTest, AParentsPaintingNeverCoversItsVisibleChildren) {
    WindowHandle parent = MakeWindow(recorder, {0, 0, 100, 100});
    WindowHandle child = MakeWindow(recorder, {20, 20, 40, 40}, parent);
    WindowHandle hidden = MakeWindow(recorder, {60, 60, 80, 80}, parent);
    windows().Show(hidden, show::Hide);
    colours = {{parent, kRed}, {child, kBlue}, {hidden, kGreen}};
    loop().RunUntilIdle();
    // The count after the first paint is the baseline, so only a repaint caused by the parent
    // would raise it.
    const size_t childPaints = Paints(child);

    windows().Invalidate(parent);
    loop().RunUntilIdle();
    EXPECT_EQ(Paints(child), childPaints); // the child was not touched, so not repainted
    // Right and bottom edges are exclusive: the child covers 20 to 39, so (39, 39) is its last
    // pixel and (40, 39) already belongs to the parent.
    EXPECT_EQ(Pixel(20, 20), kBlue);
    EXPECT_EQ(Pixel(39, 39), kBlue);
    EXPECT_EQ(Pixel(19, 20), kRed);
    EXPECT_EQ(Pixel(40, 39), kRed);
    EXPECT_EQ(Pixel(70, 70), kRed); // a hidden child is painted over
}

TEST_F(WindowPaintTest, WindowsInFrontStayInFrontOfARepaintBehindThem) {
    WindowHandle back = MakeWindow(recorder, {0, 0, 100, 100});
    WindowHandle panel =
        MakeWindow(recorder, {0, 50, 100, 100}, kNoWindow, ex_style::Topmost | ex_style::NoActivate);
    WindowHandle front = MakeWindow(recorder, {0, 0, 50, 100});
    colours = {{back, kRed}, {panel, kBlue}, {front, kGreen}};
    loop().RunUntilIdle();
    windows().Invalidate(back);
    windows().Invalidate(front);
    loop().RunUntilIdle();
    // Each point tells a different overlap: (75, 25) lies in the back window alone, (25, 25) also
    // in the front one, and (25, 75) in all three. The panel is not invalidated, so its pixels
    // must survive the other two paints.
    EXPECT_EQ(Pixel(75, 25), kRed);
    EXPECT_EQ(Pixel(25, 25), kGreen);
    EXPECT_EQ(Pixel(25, 75), kBlue); // the topmost panel is above the window created after it
    EXPECT_EQ(Pixel(75, 75), kBlue);
}

TEST_F(WindowPaintTest, HidingAWindowRepaintsWhatItCovered) {
    WindowHandle back = MakeWindow(recorder, {0, 0, 100, 100});
    WindowHandle front = MakeWindow(recorder, {10, 10, 30, 30});
    colours = {{back, kRed}, {front, kGreen}};
    loop().RunUntilIdle();
    EXPECT_EQ(Pixel(15, 15), kGreen);
    // Nothing is invalidated by hand here; hiding the window has to cause the repaint behind it.
    windows().Show(front, show::Hide);
    loop().RunUntilIdle();
    EXPECT_EQ(Pixel(15, 15), kRed);
}

TEST_F(WindowPaintTest, ErasingUsesTheClassBackgroundUnlessTheWindowHandlesIt) {
    ASSERT_TRUE(windows().RegisterClass(u"GreenPanel", &RecordingProcedure, kGreen));
    WindowHandle plain = MakeWindow(recorder, {0, 0, 50, 50}, kNoWindow, 0, 0, {}, 0, u"GreenPanel");
    // The class was registered as GreenPanel, so this also checks that class names are found
    // whatever their case.
    WindowHandle handled = MakeWindow(recorder, {50, 0, 100, 50}, kNoWindow, 0, 0, {}, 0, u"greenpanel");
    ASSERT_NE(handled, kNoWindow);
    // Copied before react is replaced, because the new reaction passes on what it does not handle.
    // Neither window has a colour, so pixels come from erasing alone.
    auto painter = recorder.react;
    recorder.react = [painter, handled](WindowHandle window, uint32_t message, WParam w,
                                        LParam l) -> std::optional<LResult> {
        if (message == msg::EraseBackground && window == handled) {
            return 1;
        }
        return painter(window, message, w, l);
    };
    loop().RunUntilIdle();
    EXPECT_EQ(Pixel(10, 10), kGreen);
    // Returning 1 reports the background as erased, so the class colour is not used and the screen
    // stays black.
    EXPECT_EQ(Pixel(60, 10), Rgb(0, 0, 0));

    recorder.log.clear();
    // With the last argument false the window is painted without being erased first.
    windows().Invalidate(plain, std::nullopt, false);
    loop().RunUntilIdle();
    EXPECT_TRUE(recorder.Only(msg::EraseBackground).empty());
    EXPECT_EQ(Paints(plain), 1u);
}

TEST_F(WindowPaintTest, ContextsOfUnknownWindowsDrawNothing) {
    // A full copy of the screen, so that a stray pixel anywhere fails the comparison.
    Bitmap before = device.screen().bitmap();
    DrawingContext paint = windows().BeginPaint(0x4242);
    paint.FillRect({0, 0, 240, 320}, kRed);
    DrawingContext direct = windows().GetWindowContext(0x4242);
    direct.FillRect({0, 0, 240, 320}, kRed);
    EXPECT_TRUE(device.screen().bitmap() == before);
    EXPECT_FALSE(windows().Update(0x4242));
}

TEST_F(WindowPaintTest, DirectDrawingStaysInsideTheVisiblePartOfTheWindow) {
    WindowHandle parent = MakeWindow(recorder, {0, 0, 50, 50});
    WindowHandle child = MakeWindow(recorder, {40, 40, 80, 80}, parent);
    loop().RunUntilIdle();
    DrawingContext context = windows().GetWindowContext(child);
    // Client (0, 0) is screen (40, 40), so this fill would reach 80, but the parent ends at 50.
    context.FillRect({0, 0, 40, 40}, kBlue);
    EXPECT_EQ(Pixel(49, 49), kBlue);
    EXPECT_EQ(Pixel(50, 50), Rgb(0, 0, 0)); // outside the parent's client area
}

// A display sends what the screen says changed: what was drawn, not the
// whole window a context was made for, and nothing for a context that
// drew nothing or drew only where the window is hidden.
TEST_F(WindowPaintTest, TheScreensChangedAreaIsWhatWasDrawn) {
    WindowHandle window = MakeWindow(recorder, {10, 20, 110, 120});
    // It covers screen x from 60, which is client x from 50 in the first window.
    MakeWindow(recorder, {60, 20, 110, 120}); // in front of the right half
    loop().RunUntilIdle();
    // Taking the area also resets it, so the first paints do not count in the cases below.
    device.screen().TakeChangedArea();
    struct Case {
        const char* what;
        std::function<void(DrawingContext&)> draw;
        Rect changed; // screen pixels
    };
    // The window's corner is at (10, 20), which is added to the client coordinates: {5, 6, 15, 16}
    // becomes {15, 26, 25, 36}. The line leaves out its end point, so 0 to 8 covers 8 pixels. The
    // partly hidden fill spans 50 to 80 on the screen and is cut at 60.
    const Case cases[] = {
        {"nothing", [](DrawingContext&) {}, {}},
        {"one key's rectangle",
         [](DrawingContext& c) {
             c.FillRect({5, 6, 15, 16}, kRed);
         },
         {15, 26, 25, 36}},
        {"two rectangles: their bounding box",
         [](DrawingContext& c) {
             c.FillRect({0, 0, 2, 2}, kRed);
             c.FillRect({20, 30, 22, 33}, kBlue);
         },
         {10, 20, 32, 53}},
        {"a pixel",
         [](DrawingContext& c) {
             c.SetPixel({3, 4}, kGreen);
         },
         {13, 24, 14, 25}},
        {"a line",
         [](DrawingContext& c) {
             c.MoveTo({0, 10});
             c.LineTo({8, 10});
         },
         {10, 30, 18, 31}},
        {"only where the window in front hides it",
         [](DrawingContext& c) {
             c.FillRect({60, 0, 70, 10}, kRed);
         },
         {}},
        {"partly hidden: the visible part",
         [](DrawingContext& c) {
             c.FillRect({40, 0, 70, 10}, kRed);
         },
         {50, 20, 60, 30}},
    };
    for (const Case& c : cases) {
        DrawingContext context = windows().GetWindowContext(window);
        c.draw(context);
        // The context is still alive here, so a drawing must be reported at once and not when the
        // context goes away.
        EXPECT_EQ(device.screen().TakeChangedArea(), c.changed) << c.what;
    }
    // A memory context on a bitmap of its own changes nothing on the screen.
    Bitmap memory(20, 20);
    DrawingContext(memory).FillRect({0, 0, 20, 20}, kRed);
    EXPECT_TRUE(device.screen().TakeChangedArea().IsEmpty());
}

TEST_F(WindowPaintTest, TheCaretIsAnInvertedBlockThatHidesAndShows) {
    WindowHandle window = MakeWindow(recorder, {0, 0, 50, 50});
    colours[window] = Rgb(255, 255, 255);
    loop().RunUntilIdle();
    ASSERT_TRUE(windows().CreateCaret(window, {2, 10}));
    windows().SetCaretPosition({5, 5});
    EXPECT_EQ(Pixel(5, 5), Rgb(255, 255, 255)); // a new caret starts hidden
    windows().ShowCaret(window);
    EXPECT_EQ(Pixel(5, 5), Rgb(0, 0, 0));
    // A caret of 2 by 10 at (5, 5) covers x 5 to 6 and y 5 to 14, so this is its last pixel and
    // (7, 5) is outside.
    EXPECT_EQ(Pixel(6, 14), Rgb(0, 0, 0));
    EXPECT_EQ(Pixel(7, 5), Rgb(255, 255, 255));

    windows().Invalidate(window);
    loop().RunUntilIdle(); // repainting keeps the caret
    EXPECT_EQ(Pixel(5, 5), Rgb(0, 0, 0));
    windows().SetCaretPosition({20, 5});
    // Moving a shown caret has to restore the old place as well as invert the new one.
    EXPECT_EQ(Pixel(5, 5), Rgb(255, 255, 255));
    EXPECT_EQ(Pixel(20, 5), Rgb(0, 0, 0));
    windows().HideCaret(window);
    EXPECT_EQ(Pixel(20, 5), Rgb(255, 255, 255));
    EXPECT_FALSE(windows().ShowCaret(0x999));
    // A caret without width is refused.
    EXPECT_FALSE(windows().CreateCaret(window, {0, 10}));
}
