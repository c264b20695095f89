/*
 * Checks that a Window object and the window behind its handle stay in step, whichever of the two
 * ends first. Panel turns each handler call into a piece of one string, so a test can compare the
 * order of calls as well as their arguments. Tests create the window, inject input or set timers,
 * run the loop and then read that string. The object outlives its window and can create another.
 */
#include "platform/DrawingContext.h"
#include "platform/Window.h"
#include "tests/platform/RecordingWindow.h"

#include <gtest/gtest.h>
#include <string>

using namespace platform;
using namespace platform::test_support;

namespace {

// The two flags choose the unusual paths: refuse makes OnCreate turn the window down, and
// destroySelfOnPenUp makes the handler destroy the window it is running for. Both must be set
// before the step they affect.
class Panel : public Window {
  public:
    std::string events;
    bool refuse = false;
    bool destroySelfOnPenUp = false;

  protected:
    bool OnCreate() override {
        events += "create;";
        return !refuse;
    }
    void OnDestroy() override { events += "destroy;"; }
    void OnPaint(DrawingContext& context) override {
        events += "paint;";
        context.FillRect(ClientRect(), Rgb(1, 2, 3));
    }
    void OnPenDown(Point p) override {
        events += "down " + std::to_string(p.x) + "," + std::to_string(p.y) + ";";
    }
    void OnPenUp(Point p) override {
        events += "up;";
        if (destroySelfOnPenUp) {
            Destroy();
            // The members may still be used after Destroy because that ends the window and not the
            // object. Exists must already report false inside the running handler.
            events += Exists() ? "still;" : "gone;";
        }
    }
    void OnTimer(uint32_t id) override { events += "timer " + std::to_string(id) + ";"; }
    // The cast keeps one byte, which is enough for the ASCII letters the tests inject.
    void OnChar(char16_t c) override { events += "char " + std::string(1, static_cast<char>(c)) + ";"; }
    void OnKeyDown(uint32_t key) override { events += "key " + std::to_string(key) + ";"; }
    void OnSetFocus() override { events += "focus;"; }
};

} // namespace

class WindowObjectTest : public DeviceTest {};

TEST_F(WindowObjectTest, HandlersGetTheMessagesOfTheirWindow) {
    Panel top;
    Panel panel;
    ASSERT_TRUE(top.Create(u"Top", style::Visible, {0, 0, 240, 320}, kNoWindow, 0));
    ASSERT_TRUE(panel.Create({}, style::Child | style::Visible, {0, 240, 240, 320}, top.Handle(), 0x1112));
    // A second Create fails while the first window lives and must leave it untouched, since the
    // rest of the test goes on using it.
    EXPECT_FALSE(panel.Create({}, style::Child, {0, 0, 1, 1}, top.Handle(), 1)); // exists already
    windows().SetFocus(panel.Handle());
    loop().RunUntilIdle();
    // Drops what creation, focus and the first paint have logged, so the comparison below sees
    // just the injected input and the timer.
    panel.events.clear();

    windows().SetTimer(panel.Handle(), 4097, 300);
    loop().InjectPenDown({10, 250});
    loop().InjectChar(u'a');
    loop().InjectKeyDown(vk::Delete);
    loop().InjectPenUp({10, 250});
    loop().RunFor(300);
    // The pen position arrives in client coordinates: the panel's top edge is at 240, so screen
    // point 10,250 becomes 10,10. The timer piece comes last because it is due at 300, the very
    // end of the run.
    EXPECT_EQ(panel.events, "down 10,10;char a;key 46;up;timer 4097;");
    EXPECT_EQ(device.screen().bitmap().GetPixel(5, 300), Rgb(1, 2, 3));
}

TEST_F(WindowObjectTest, DestroyingTheWindowLetsTheObjectCreateItAgain) {
    Panel top;
    Panel panel;
    ASSERT_TRUE(top.Create({}, style::Visible, {0, 0, 100, 100}, kNoWindow, 0));
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(panel.Create({}, style::Child | style::Visible, {0, 0, 50, 50}, top.Handle(), 0));
        // The handle is kept aside because the object gives it up in Destroy, and the old value is
        // needed to show that the window itself is gone.
        const WindowHandle handle = panel.Handle();
        EXPECT_TRUE(panel.Destroy());
        EXPECT_FALSE(panel.Exists());
        EXPECT_FALSE(windows().Exists(handle));
    }
    // A parent's destruction resets the child object too.
    ASSERT_TRUE(panel.Create({}, style::Child | style::Visible, {0, 0, 50, 50}, top.Handle(), 0));
    top.Destroy();
    EXPECT_FALSE(panel.Exists());
    // Nothing is left to destroy, so the call reports false instead of acting on the old handle.
    EXPECT_FALSE(panel.Destroy());
}

TEST_F(WindowObjectTest, OnCreateCanRefuseTheWindow) {
    Panel panel;
    panel.refuse = true;
    EXPECT_FALSE(panel.Create({}, style::Visible, {0, 0, 10, 10}, kNoWindow, 0));
    EXPECT_FALSE(panel.Exists());
    // OnDestroy runs even for a window that OnCreate refused, so an override must cope with a
    // creation that stopped halfway.
    EXPECT_EQ(panel.events, "create;destroy;");
    EXPECT_TRUE(windows().GetTopLevelWindows().empty());
}

TEST_F(WindowObjectTest, AWindowDestroyingItselfInItsHandlerIsSurvived) {
    Panel panel;
    panel.destroySelfOnPenUp = true;
    ASSERT_TRUE(panel.Create({}, style::Visible, {0, 0, 10, 10}, kNoWindow, 0));
    loop().InjectPenDown({1, 1});
    loop().InjectPenUp({1, 1});
    // The second pen-up has no window left to go to, as the first one destroys it, and must be
    // dropped without another handler call.
    loop().InjectPenUp({1, 1});
    EXPECT_TRUE(loop().RunUntilIdle());
    EXPECT_NE(panel.events.find("up;destroy;gone;"), std::string::npos);
    // The search starts at the "gone;" piece, so a match would mean that a handler ran after the
    // window had ended.
    EXPECT_EQ(panel.events.find("up;", panel.events.find("gone;")), std::string::npos);
}

TEST_F(WindowObjectTest, DestroyingTheObjectDestroysItsWindow) {
    WindowHandle handle = kNoWindow;
    {
        Panel panel;
        ASSERT_TRUE(panel.Create({}, style::Visible, {0, 0, 10, 10}, kNoWindow, 0));
        // The handle has to be read inside the block, because the panel is destroyed at its end
        // and takes the window with it.
        handle = panel.Handle();
    }
    EXPECT_FALSE(windows().Exists(handle));
}

TEST_F(WindowObjectTest, ASubclassedObjectWindowCanBeRestored) {
    // These are static because the replacement procedure must convert to a plain function pointer,
    // which a lambda with captures cannot do.
    static WindowProc original = nullptr;
    static int intercepted = 0;
    Panel panel;
    ASSERT_TRUE(panel.Create({}, style::Visible, {0, 0, 10, 10}, kNoWindow, 0));
    original = windows().SetWindowProc(panel.Handle(), [](WindowHandle w, uint32_t m, WParam wp, LParam lp) {
        if (m == msg::Char) {
            ++intercepted;
        }
        // Passing each message on keeps the object's own handlers working, which is why "char x;"
        // is logged although the replacement saw it first.
        return original(w, m, wp, lp);
    });
    windows().SetFocus(panel.Handle());
    loop().InjectChar(u'x');
    // The x must be handled before the old procedure returns. Left waiting, it would bypass the
    // replacement and the count would stay 0.
    loop().RunUntilIdle();
    windows().SetWindowProc(panel.Handle(), original);
    loop().InjectChar(u'y');
    loop().RunUntilIdle();
    EXPECT_EQ(intercepted, 1);
    EXPECT_NE(panel.events.find("char x;"), std::string::npos);
    EXPECT_NE(panel.events.find("char y;"), std::string::npos);
}
