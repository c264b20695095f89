// The page view over the line editor's text: it follows every change of
// the text, shows its caret, and scrolls from where it stands.
#include "tarn/app/PageView.h"

#include "platform/EventLoop.h"
#include "platform/Screen.h"
#include "platform/WindowManager.h"
#include "tarn/KeyValue.h"
#include "tarn/LineEditor.h"
#include "tests/tarn/TarnTestDevice.h"

#include <gtest/gtest.h>
#include <numeric>

namespace tarn {
namespace {

using platform::Point;
using platform::Text;

constexpr KeyRect kEditorRect{2, 2, 237, 29};
constexpr KeyRect kPageRect{0, 40, 239, 239};

class PageViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        editor_.SetOptions({0, 2, 0, 0});
        editor_.SetFont(u"DejaVu Sans", 20);
        ASSERT_TRUE(editor_.Create(kEditorRect, platform::kNoWindow, 0, u""));
    }
    void Type(std::u16string_view characters) {
        for (char16_t c : characters) {
            editor_.Type(c);
        }
        Loop().RunUntilIdle();
    }
    void Open() {
        PageView::Setup setup;
        setup.fontFace = u"DejaVu Sans";
        editor_.SetPageViewOpen(true);
        ASSERT_TRUE(view_.Open(setup, editor_, kPageRect, platform::kNoWindow, 0));
        Loop().RunUntilIdle();
    }
    // A tap at a client point of the page view.
    void Tap(Point client) {
        const Point screen = Windows().ClientToScreen(view_.Handle(), client);
        Loop().InjectPenDown(screen);
        Loop().InjectPenUp(screen);
        Loop().RunUntilIdle();
    }
    int32_t WrappedLength() const {
        return std::accumulate(view_.LineLengths().begin(), view_.LineLengths().end(), 0);
    }
    platform::EventLoop& Loop() { return device_.device().loop(); }
    platform::WindowManager& Windows() { return device_.device().windows(); }

    testing::TarnDevice device_;
    LineEditor editor_;
    PageView view_;
};

TEST_F(PageViewTest, EveryChangeOfTheEditorsTextIsWrappedAgain) {
    struct Case {
        const char* name;
        void (*change)(LineEditor&);
        const char16_t* text;
    };
    // "xy" is on the editor's own clipboard; the selection is the second
    // word and the blank after it, longer than what is pasted.
    const Case cases[] = {
        {"Paste", [](LineEditor& e) { e.Paste(); }, u"xy xyones"},
        {"Delete", [](LineEditor& e) { e.KeyDown(virtual_key::Delete); }, u"xy ones"},
        {"Backspace", [](LineEditor& e) { e.Type(u'\b'); }, u"xy ones"},
        {"Typing", [](LineEditor& e) { e.Type(u'q'); }, u"xy qones"},
        {"Appending", [](LineEditor& e) { e.AppendText(u" more"); }, u"xy many wide ones more"},
    };
    for (const Case& c : cases) {
        editor_.SetSelection(0, static_cast<int32_t>(editor_.text().size()), false);
        Type(u"\bxy many wide ones");
        editor_.SetSelection(0, 2, false);
        editor_.Copy();
        Open();
        editor_.SetSelection(3, 13, false);
        c.change(editor_);
        // Painting the page reads every wrapped line out of the text.
        Loop().RunUntilIdle();
        EXPECT_EQ(editor_.text(), Text(c.text)) << c.name;
        EXPECT_EQ(WrappedLength(), static_cast<int32_t>(editor_.text().size())) << c.name;
        EXPECT_EQ(view_.Caret(), editor_.Caret()) << c.name;
        view_.Destroy();
        editor_.SetPageViewOpen(false);
    }
}

TEST_F(PageViewTest, TheOpenedViewShowsItsCaret) {
    Type(u"one two");
    Open();
    const std::optional<Point> caret = Windows().GetCaretPosition();
    ASSERT_TRUE(caret.has_value()) << "the editor's loss of the focus took the view's caret";
    // The caret is drawn inverted on the white page.
    const Point screen = Windows().ClientToScreen(view_.Handle(), *caret);
    EXPECT_EQ(device_.device().screen().bitmap().GetPixel(screen.x, screen.y), platform::Rgb(0, 0, 0));
    EXPECT_EQ(device_.device().screen().bitmap().GetPixel(screen.x + 3, screen.y),
              platform::Rgb(255, 255, 255))
        << "the caret stands after the text, on white";
}

TEST_F(PageViewTest, TheFirstScrollStartsFromTheCaretsLine) {
    // Forty lines, the caret on the last: the view opens with that line
    // first, past the last full page.
    Type(Text(39, u'\r') + u"end");
    Open();
    const auto lines = static_cast<int32_t>(view_.LineLengths().size());
    ASSERT_EQ(lines, 40);
    ASSERT_TRUE(view_.ScrollBarShown());
    ASSERT_EQ(view_.FirstLine(), 39);
    ASSERT_GT(view_.FirstLine(), lines - view_.LinesPerPage());

    const platform::Rect client = view_.ClientRect();
    const Point up{client.right - 10, 10};
    const Point down{client.right - 10, client.bottom - 10};
    struct Step {
        Point at;
        int32_t firstLine = 0;
    };
    const Step steps[] = {{down, 39}, {up, 38}, {up, 37}, {down, 37}};
    for (const Step& step : steps) {
        Tap(step.at);
        EXPECT_EQ(view_.FirstLine(), step.firstLine) << step.at.y;
    }
}

} // namespace
} // namespace tarn
