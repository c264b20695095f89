/*
 * Drives an edit control from outside, as a user or program would: characters and keys go through
 * the event loop, while selection, clipboard and text requests are sent straight to the window.
 * The results are read back by messages and from the screen bitmap. Input and painting take effect
 * when the loop runs, so tests run it before they look. The fixture supplies the device, and each
 * control takes the focus when it is made, which is what leads injected keys to it. The last test
 * compares the screen after many small edits with a control given the same text at once.
 */
#include "platform/EditControl.h"

#include "platform/Clipboard.h"
#include "platform/DrawingContext.h"
#include "platform/FontCatalog.h"
#include "tests/platform/RecordingWindow.h"

#include <gtest/gtest.h>
#include <variant>

using namespace platform;
using namespace platform::test_support;

class EditControlTest : public DeviceTest {
  protected:
    // The window name becomes the initial text. Making a second control moves the focus to it.
    WindowHandle MakeEdit(bool multiLine, TextView text = {}) {
        CreateInfo info;
        info.className = u"edit";
        info.windowName = text;
        info.style = style::Visible | (multiLine ? style::EditMultiLine : 0);
        info.rect = {0, 0, 200, 100};
        WindowHandle edit = windows().Create(info);
        windows().SetFocus(edit);
        return edit;
    }
    std::pair<int32_t, int32_t> Selection(WindowHandle edit) {
        // Starts at -1 so that a message nobody answers cannot pass for a selection at 0.
        int32_t start = -1;
        int32_t end = -1;
        windows().Send(edit, msg::EM_GETSEL, reinterpret_cast<WParam>(&start),
                       reinterpret_cast<LParam>(&end));
        return {start, end};
    }
    // Signed parameters let a caller pass -1; the cast turns it into the unsigned WParam with all
    // bits set.
    void Select(WindowHandle edit, intptr_t start, intptr_t end) {
        windows().Send(edit, msg::EM_SETSEL, static_cast<WParam>(start), end);
    }
};

// The type of a step chooses its path: a char16_t is injected as a character and a uint32_t as a
// key press. This is why the escape character is written with its type.
TEST_F(EditControlTest, TypingAndKeysEditTheTextAtTheCaret) {
    using Step = std::variant<char16_t, uint32_t>; // a character, or a virtual key
    struct Case {
        bool multiLine;
        std::vector<Step> steps;
        Text text;
        int32_t caret;
    };
    // Positions count UTF-16 units, and a line break counts as two, so "a", Enter, "b" ends at 4.
    // In the row with "long", Home and Up reach the start of the first line, End goes behind the
    // a, and Down lands behind the l at 4; the typed mark moves the caret to 5.
    const Case cases[] = {
        {false, {u'a', u'b', u'c'}, u"abc", 3},
        {false, {u'a', u'b', vk::Left, u'x'}, u"axb", 2},
        {false, {u'a', u'b', u'\b', u'c'}, u"ac", 2},
        {false, {u'\b', vk::Left, vk::Delete}, u"", 0},
        {false, {u'a', u'\r', u'\t', char16_t{0x1B}, u'b'}, u"ab", 2},
        {true, {u'a', u'\r', u'b'}, u"a\r\nb", 4},
        {true, {u'a', u'\r', u'b', vk::Left, u'\b'}, u"ab", 1}, // the line break goes as one
        {true, {u'a', u'\r', vk::Left, vk::Delete}, u"a", 1},
        {true, {u'a', u'b', u'c', u'\r', u'd', vk::Up, u'x'}, u"axbc\r\nd", 2},
        {true,
         {u'a', u'\r', u'l', u'o', u'n', u'g', vk::Home, vk::Up, vk::End, vk::Down, u'!'},
         u"a\r\nl!ong",
         5},
        {false, {u'a', u'b', vk::Home, u'0', vk::End, vk::Right, u'9'}, u"0ab9", 4},
    };
    for (const Case& c : cases) {
        WindowHandle edit = MakeEdit(c.multiLine);
        for (const Step& step : c.steps) {
            if (std::holds_alternative<char16_t>(step)) {
                loop().InjectChar(std::get<char16_t>(step));
            } else {
                loop().InjectKeyDown(std::get<uint32_t>(step));
            }
        }
        // The steps are queued first and handled here in order.
        loop().RunUntilIdle();
        EXPECT_EQ(windows().GetWindowText(edit), c.text) << ToUtf8(c.text);
        // Without a selection both ends are the caret position.
        EXPECT_EQ(Selection(edit), std::make_pair(c.caret, c.caret)) << ToUtf8(c.text);
        windows().Destroy(edit);
    }
}

TEST_F(EditControlTest, SelectionMessagesFollowTheDeviceRules) {
    WindowHandle edit = MakeEdit(false, u"hello world");
    struct Case {
        intptr_t start;
        intptr_t end;
        int32_t expectedStart;
        int32_t expectedEnd;
    };
    const Case cases[] = {
        {0, -1, 0, 11},                  // all
        {6, 11, 6, 11}, {6, 500, 6, 11}, // clamped to the end
        {8, 2, 2, 8},                    // reported in order
        {-1, 0, 2, 2},                   // -1 removes the selection; the caret stays at the end given last
    };
    Select(edit, 0, 0);
    // The rows share one control and their order matters: the last one expects 2 because the row
    // before it gave 2 as its end.
    for (const Case& c : cases) {
        Select(edit, c.start, c.end);
        EXPECT_EQ(Selection(edit), std::make_pair(c.expectedStart, c.expectedEnd))
            << c.start << ".." << c.end;
    }
    Select(edit, 6, 11);
    // Without pointers the answer is packed, the start in the low 16 bits and the end in the high
    // ones: 6 + 11 * 65536 = 720902.
    EXPECT_EQ(windows().Send(edit, msg::EM_GETSEL, 0, 0), 6 | (11 << 16));
    windows().Send(edit, msg::EM_REPLACESEL, 0, reinterpret_cast<LParam>(u"there"));
    EXPECT_EQ(windows().GetWindowText(edit), u"hello there");
    windows().Send(edit, msg::EM_REPLACESEL, 0, 0); // no text: nothing happens
    EXPECT_EQ(windows().GetWindowText(edit), u"hello there");
    // The replacement leaves the caret behind the new text, so the next character is appended.
    loop().InjectChar(u'!');
    loop().RunUntilIdle();
    EXPECT_EQ(windows().GetWindowText(edit), u"hello there!");
}

TEST_F(EditControlTest, CopyCutAndPasteGoThroughTheClipboard) {
    WindowHandle edit = MakeEdit(false, u"abc def");
    Clipboard& clipboard = device.clipboard();
    ASSERT_TRUE(clipboard.SetText(u"unchanged"));

    Select(edit, 3, 3);
    windows().Send(edit, msg::Copy, 0, 0); // nothing selected: the clipboard keeps its text
    EXPECT_EQ(clipboard.GetText(), Text(u"unchanged"));

    Select(edit, 0, 3);
    windows().Send(edit, msg::Copy, 0, 0);
    EXPECT_EQ(clipboard.GetText(), Text(u"abc"));
    // Copying left the text alone, so 3 to 7 is still " def". After the cut the caret stands at 3,
    // where the next paste goes in.
    Select(edit, 3, 7);
    windows().Send(edit, msg::Cut, 0, 0);
    EXPECT_EQ(clipboard.GetText(), Text(u" def"));
    EXPECT_EQ(windows().GetWindowText(edit), u"abc");

    clipboard.SetText(u"one\r\ntwo");
    windows().Send(edit, msg::Paste, 0, 0); // a single line takes the first line only
    EXPECT_EQ(windows().GetWindowText(edit), u"abcone");

    // While the clipboard is busy a paste must leave the text as it is and not put an empty text
    // in.
    clipboard.SetBusy(true);
    windows().Send(edit, msg::Paste, 0, 0);
    EXPECT_EQ(windows().GetWindowText(edit), u"abcone");
    clipboard.SetBusy(false);

    WindowHandle notes = MakeEdit(true);
    windows().Send(notes, msg::Paste, 0, 0);
    EXPECT_EQ(windows().GetWindowText(notes), u"one\r\ntwo");
}

TEST_F(EditControlTest, WindowTextMessagesRefuseBadInput) {
    WindowHandle edit = MakeEdit(true, u"start");
    EXPECT_TRUE(windows().SetWindowText(edit, u"a longer text"));
    EXPECT_EQ(windows().Send(edit, msg::GetTextLength, 0, 0), 13);

    // Filled with x so that the terminator has to be written by the control. Room for five means
    // four characters and the terminator; without it Text would read past the array.
    char16_t small[5] = {u'x', u'x', u'x', u'x', u'x'};
    EXPECT_EQ(windows().Send(edit, msg::GetText, 5, reinterpret_cast<LParam>(small)), 4);
    EXPECT_EQ(Text(small), u"a lo");
    // Neither a buffer of size zero nor a missing one is written to, and both report 0 characters.
    EXPECT_EQ(windows().Send(edit, msg::GetText, 0, reinterpret_cast<LParam>(small)), 0);
    EXPECT_EQ(windows().Send(edit, msg::GetText, 10, 0), 0);

    // One character over the limit is refused as a whole, not cut short, and the old text stays.
    const Text huge(EditControl::kMaximumLength + 1, u'z');
    EXPECT_FALSE(windows().SetWindowText(edit, huge));
    EXPECT_EQ(windows().GetWindowText(edit), u"a longer text");
    EXPECT_EQ(windows().Send(edit, msg::SetText, 0, 0), 1); // no text is the empty text
    EXPECT_EQ(windows().GetWindowText(edit), u"");
}

TEST_F(EditControlTest, TheBridgeCanCopyTheSelectionOfTheFocusedEdit) {
    WindowHandle edit = MakeEdit(true, u"xabcx");
    Select(edit, 1, 4);
    auto [start, end] = Selection(windows().GetFocus());
    ASSERT_NE(start, end);
    windows().Send(windows().GetFocus(), msg::Copy, 0, 0);
    EXPECT_EQ(device.clipboard().GetText(), Text(u"abc"));
}

TEST_F(EditControlTest, PaintsBlackTextOnWhiteWithACaretLine) {
    WindowHandle edit = MakeEdit(false);
    loop().RunUntilIdle();
    const Bitmap& screen = device.screen().bitmap();
    EXPECT_EQ(screen.GetPixel(100, 50), Rgb(255, 255, 255));
    // The caret is one pixel wide: column 1 is black and column 2 is already background.
    EXPECT_EQ(screen.GetPixel(1, 5), Rgb(0, 0, 0)); // the caret at the start
    EXPECT_EQ(screen.GetPixel(2, 5), Rgb(255, 255, 255));

    windows().SetWindowText(edit, u"MMMM");
    loop().RunUntilIdle();
    // Counting black pixels shows that text was drawn without fixing the exact shape of the
    // letters.
    int dark = 0;
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 1; x < 40; ++x) {
            dark += screen.GetPixel(x, y) == Rgb(0, 0, 0);
        }
    }
    EXPECT_GT(dark, 10);
    windows().SetFocus(kNoWindow);
    loop().RunUntilIdle();
    EXPECT_EQ(screen.GetPixel(1, 5), Rgb(255, 255, 255)); // no caret without the focus
}

// A paint measures and draws from what earlier paints and edits left; what it
// shows must be what a control given the same text at once shows.
TEST_F(EditControlTest, AnEditedControlPaintsWhatAFreshOneWithTheSameTextPaints) {
    // The symbol beyond the basic range takes two char16_t. Typed one unit at a time, it is
    // painted once with only its first half present. The long run of w makes the line wider than
    // the control, so it has to scroll.
    const Text longLine = u"Wide MMM and thin iii, a pair \U0001D11E here; " + Text(120, u'w') + u" end";
    struct Case {
        const char* name;
        Text typed;     // typed one character at a time, painted after each
        int backspaces; // then removed from the end, painted after each
        Text expected;  // the text of the fresh control, caret at its end
    } cases[] = {
        {"one long line", longLine, 0, longLine},
        {"a long line below another", longLine + u"\r" + longLine + u"x", 0,
         longLine + u"\r\n" + longLine + u"x"},
        {"deleted back over a pair, a half at a time", u"ab\U0001D11Ecd\U0001D11Eef", 5, u"ab\U0001D11Ec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHandle edited = MakeEdit(true);
        for (char16_t character : c.typed) {
            // Running the loop after each character forces a paint between edits; without that,
            // only the final text would be drawn and nothing left over from earlier paints would
            // be tested.
            windows().Send(edited, msg::Char, character, 0);
            loop().RunUntilIdle();
        }
        // Five steps remove f, e, the two halves of the second pair and d, so one paint again sees
        // half a pair.
        for (int i = 0; i < c.backspaces; ++i) {
            windows().Send(edited, msg::Char, 0x08, 0);
            loop().RunUntilIdle();
        }
        ASSERT_EQ(windows().GetWindowText(edited), c.expected);
        const Bitmap& screen = device.screen().bitmap();
        // A copy is needed because screen refers to the live bitmap, which the fresh control will
        // paint over.
        std::vector<Color> shown;
        for (int32_t y = 0; y < 100; ++y) {
            for (int32_t x = 0; x < 200; ++x) {
                shown.push_back(screen.GetPixel(x, y));
            }
        }
        windows().Destroy(edited);
        if (c.expected == longLine) {
            // The whole line drawn from its start, scrolled so that the caret
            // is at the right edge, as the control shows it.
            FontSpec spec;
            spec.face = u"Tahoma";
            spec.height = 13;
            spec.quality = font_quality::ClearType;
            std::shared_ptr<const Font> font = device.fonts().Create(spec);
            Bitmap reference(200, 100);
            DrawingContext context(reference);
            context.FillRect({0, 0, 200, 100}, Rgb(255, 255, 255));
            context.SelectFont(font);
            context.SetBackgroundMode(BackgroundMode::Transparent);
            // The text starts at 1 - scroll, so its end falls on 1 + (200 - 3) = 198 whatever its
            // width. That is the column where the caret is drawn below.
            const int32_t scroll = font->TextWidth(longLine) - (200 - 3);
            context.TextOut(1 - scroll, 1, longLine);
            context.FillRect({198, 1, 199, 1 + font->metrics().height}, Rgb(0, 0, 0));
            int wrong = 0;
            for (int32_t y = 0; y < 100; ++y) {
                for (int32_t x = 0; x < 200; ++x) {
                    wrong += reference.GetPixel(x, y) !=
                             shown[static_cast<size_t>(y) * 200 + static_cast<size_t>(x)];
                }
            }
            EXPECT_EQ(wrong, 0) << "the line as a whole would look different";
        }
        WindowHandle fresh = MakeEdit(true, c.expected);
        // Typing leaves the caret at the end, so the fresh control needs it there too; otherwise
        // both the caret line and the scroll position could differ.
        Select(fresh, static_cast<intptr_t>(c.expected.size()), static_cast<intptr_t>(c.expected.size()));
        loop().RunUntilIdle();
        // Differences are counted and reported once, so a shifted line does not produce thousands
        // of messages.
        int differing = 0;
        for (int32_t y = 0; y < 100; ++y) {
            for (int32_t x = 0; x < 200; ++x) {
                differing +=
                    screen.GetPixel(x, y) != shown[static_cast<size_t>(y) * 200 + static_cast<size_t>(x)];
            }
        }
        EXPECT_EQ(differing, 0);
        windows().Destroy(fresh);
    }
}
