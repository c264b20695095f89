/*
 * Drives LineEditor as a user would, with characters, virtual keys and pen events, and checks
 * text, caret, selection and scrolling. An editor gets its options and font first and then Create
 * with rectangle, rotation and word file; the tests write word and autotext files to the device
 * before that. Pen events are queued in the device's event loop and take effect when it runs, so
 * tests run it before they check. The fixture holds one device and one editor, and tests that vary
 * options or rotation make further editors.
 */
#include "tarn/LineEditor.h"

#include "TarnTestDevice.h"
#include "platform/Clipboard.h"
#include "platform/EventLoop.h"
#include "platform/FontCatalog.h"
#include "platform/PngWriter.h"
#include "platform/Screen.h"
#include "platform/WindowManager.h"
#include "tarn/KeyValue.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

using platform::Point;
using platform::Text;
using testing::TarnDevice;
using testing::Utf16Bytes;

constexpr KeyRect kField{10, 10, 230, 40};
constexpr KeyRect kTallField{10, 10, 40, 300};

class LineEditorTest : public ::testing::Test {
  protected:
    // A failed ASSERT in here leaves only this helper and not the calling test, which goes on with
    // its next line.
    void Make(int32_t rotation, LineEditor::Options options, const KeyRect& rect = kField) {
        editor_.SetOptions(options);
        editor_.SetFont(u"DejaVu Sans", 20);
        ASSERT_TRUE(editor_.Create(rect, platform::kNoWindow, rotation, u"\\words.dic"));
        device_.device().loop().RunUntilIdle();
    }
    void Type(std::u16string_view characters) {
        for (char16_t c : characters) {
            editor_.Type(c);
        }
        // The loop runs once after all characters, so work the editor has queued in it is done
        // before the test looks.
        device_.device().loop().RunUntilIdle();
    }
    // A screen point at the given distance along the text from its start.
    Point Along(int32_t distance) {
        const platform::Rect window = device_.device().windows().GetWindowRect(editor_.Handle());
        // At rotation 1 the text runs from bottom to top, so the distance is taken off the bottom
        // edge. That edge is exclusive, hence the extra 1. Every other rotation is treated like 0,
        // the text running to the right.
        switch (editor_.Rotation()) {
        case 1:
            return {(window.left + window.right) / 2, window.bottom - 1 - 2 - distance};
        default:
            return {window.left + 1 + 2 + distance, (window.top + window.bottom) / 2};
        }
    }

    // In the options used here the first value is 1 where completion is expected, the third where
    // a completed word gets a blank after it, and the last where autotext is expanded. With the
    // first and last at 0, typed text is changed only by the marks and the capitals.
    static constexpr LineEditor::Options kPlain{0, 2, 1, 0};
    // Declared before the editor, so that the device is built first and destroyed last; the
    // editor's window lives on it.
    TarnDevice device_;
    LineEditor editor_;
};

// A return is stored as the mark 00B6 and a tab as 00AC. A letter becomes a capital after a full
// stop, exclamation or question mark followed by a blank, and after a return, but not after a tab
// alone, not at the very start and not in a.b, where no blank comes between.
TEST_F(LineEditorTest, TypingStoresMarksAndCapitalisesSentenceStarts) {
    struct Case {
        const char16_t* typed;
        const char16_t* text;
    };
    const Case cases[] = {
        {u"a. b", u"a. B"},
        {u"b", u"b"},
        {u"\rx", u"\x00B6X"},
        {u"a!\t b", u"a!\x00AC B"},
        {u"why?  so", u"why?  So"},
        {u"a.b", u"a.b"},
        {u"x y", u"x y"},
        {u"  b", u"  b"},
        {u"\t\x00E9t\x00E9", u"\x00AC\x00E9t\x00E9"},
        {u"ab\bc", u"ac"},
        {u"\b\bq", u"q"},
    };
    Make(0, kPlain);
    for (const Case& c : cases) {
        // The cases share one editor, so the text of the case before is selected and deleted
        // first. In the first round there is nothing to select and the backspace does nothing.
        editor_.SetSelection(0, static_cast<int32_t>(editor_.text().size()), false);
        editor_.Type(u'\b');
        Type(c.typed);
        EXPECT_EQ(editor_.text(), Text(c.text)) << platform::ToUtf8(c.typed);
        EXPECT_EQ(editor_.Caret(), static_cast<int32_t>(editor_.text().size()));
    }
}

TEST_F(LineEditorTest, BackspaceWithASelectionDeletesOnlyTheSelection) {
    Make(0, kPlain);
    Type(u"hello");
    // Selects "el", positions 1 up to but not including 3. The backspace must not take the h as
    // well.
    editor_.SetSelection(1, 3, false);
    Type(u"\b");
    EXPECT_EQ(editor_.text(), u"hlo");
    EXPECT_EQ(editor_.Caret(), 1);
    EXPECT_FALSE(editor_.HasSelection());
}

TEST_F(LineEditorTest, CompletionInsertsTheRestOfTheFirstLongerWordSelected) {
    device_.WriteHostFile("words.dic", Utf16Bytes(u"the\r\nthere\r\nhello\r\n"));
    struct Case {
        const char16_t* typed;
        int32_t space;
        const char16_t* text;
        int32_t selectionStart;
    };
    // For "the" the stored word of the same length does not count, so "there" is offered. The
    // capitals follow what was typed: TH gives THE and Th gives The. One letter alone offers
    // nothing, and in "x he" only the part after the blank is looked up, so the selection starts
    // at 4.
    const Case cases[] = {
        {u"th", 1, u"the ", 2}, {u"th", 0, u"the", 2}, {u"the", 0, u"there", 3}, {u"TH", 1, u"THE ", 2},
        {u"Th", 1, u"The ", 2}, {u"t", 1, u"t", 1},    {u"tha", 1, u"tha", 3},   {u"x he", 0, u"x hello", 4},
    };
    for (const Case& c : cases) {
        LineEditor editor;
        editor.SetOptions({1, 2, c.space, 0});
        ASSERT_TRUE(editor.Create(kField, platform::kNoWindow, 0, u"\\words.dic"));
        for (const char16_t* p = c.typed; *p != 0; ++p) {
            editor.Type(*p);
        }
        EXPECT_EQ(editor.text(), Text(c.text)) << platform::ToUtf8(c.typed);
        EXPECT_EQ(editor.SelectionStart(), c.selectionStart) << platform::ToUtf8(c.typed);
        // The offered rest, with its blank, is selected up to the end of the text, so the next
        // character typed replaces it.
        EXPECT_EQ(editor.SelectionEnd(), static_cast<int32_t>(editor.text().size()))
            << platform::ToUtf8(c.typed);
        EXPECT_EQ(editor.Caret(), static_cast<int32_t>(editor.text().size()));
    }
}

TEST_F(LineEditorTest, AWordLongerThanAnyStoredOneIsNeitherCompletedNorExpanded) {
    device_.WriteHostFile("words.dic", Utf16Bytes(u"the\r\nthere\r\n"));
    device_.WriteHostFile("autotext.txt", Utf16Bytes(u"th:too short\r\n"));
    // The typed word is everything since the last separator: its last two
    // letters begin "the" and name an abbreviation, the whole word neither.
    for (size_t before : {62u, 63u, 300u}) {
        LineEditor editor;
        editor.SetOptions({1, 2, 0, 1});
        ASSERT_TRUE(editor.Create(kField, platform::kNoWindow, 0, u"\\words.dic"));
        // With "th" the words are 64, 65 and 302 characters long. The blank at the end is the
        // separator that would set off an expansion, so both features get their chance to go
        // wrong.
        const Text typed = Text(before, u'x') + u"th ";
        for (char16_t c : typed) {
            editor.Type(c);
        }
        EXPECT_EQ(editor.text(), typed) << before;
    }
}

TEST_F(LineEditorTest, NoCompletionInTheMiddleOfAWordAndTheNextCharacterReplacesIt) {
    device_.WriteHostFile("words.dic", Utf16Bytes(u"there\r\nthx\r\n"));
    Make(0, {1, 2, 0, 0});
    Type(u"tx");
    // Moves the caret between t and x. The h then makes "th" before the caret, which begins
    // "there", but the x behind it means that the caret is inside a word.
    editor_.KeyDown(virtual_key::Left);
    Type(u"h");
    EXPECT_EQ(editor_.text(), u"thx");
    EXPECT_FALSE(editor_.HasSelection());

    LineEditor fresh;
    fresh.SetOptions({1, 2, 0, 0});
    ASSERT_TRUE(fresh.Create(kField, platform::kNoWindow, 0, u"\\words.dic"));
    fresh.Type(u't');
    fresh.Type(u'h');
    EXPECT_EQ(fresh.text(), u"there");
    // At this point "ere" is selected as the offer, so the x replaces it and leaves "thx" and not
    // "therex".
    fresh.Type(u'x');
    EXPECT_EQ(fresh.text(), u"thx");
}

TEST_F(LineEditorTest, AutotextReplacesTheAbbreviationBeforeTheSeparator) {
    device_.WriteHostFile("autotext.txt", Utf16Bytes(u"btw:by the way\r\nnil:\r\n"));
    struct Case {
        const char16_t* typed;
        const char16_t* text;
    };
    // The abbreviation has to be the whole word, so abtw and b stay as they are. Its case does not
    // matter, and the comma and the tilde separate words too. An entry with nothing after the
    // colon, like nil, leaves the text alone.
    for (const Case& c :
         {Case{u"btw ", u"by the way "}, Case{u"ok,BTW.", u"ok,by the way."}, Case{u"abtw ", u"abtw "},
          Case{u"nil ", u"nil "}, Case{u"btw~", u"by the way~"}, Case{u"b ", u"b "}}) {
        LineEditor editor;
        editor.SetOptions({0, 2, 0, 1});
        ASSERT_TRUE(editor.Create(kField, platform::kNoWindow, 0, u""));
        for (const char16_t* p = c.typed; *p != 0; ++p) {
            editor.Type(*p);
        }
        EXPECT_EQ(editor.text(), Text(c.text)) << platform::ToUtf8(c.typed);
        EXPECT_EQ(editor.Caret(), static_cast<int32_t>(editor.text().size())) << platform::ToUtf8(c.typed);
    }
}

TEST_F(LineEditorTest, AutotextExpandsOnlyWhatTheUserTypedNotAnOfferedCompletion) {
    device_.WriteHostFile("autotext.txt", Utf16Bytes(u"asap:as soon as possible\r\n"));
    device_.WriteHostFile("words.dic", Utf16Bytes(u"Asap\r\n"));
    struct Case {
        const char16_t* typed;
        const char16_t* text;
        int32_t selectionStart;
    };
    // The offered "p " ends in a blank, but the blank is not one the user
    // typed; typing the word out still expands it.
    for (const Case& c : {Case{u"asa", u"asap ", 3}, Case{u"asap ", u"as soon as possible ", 20},
                          Case{u"asa ", u"asa ", 4}}) {
        LineEditor editor;
        editor.SetOptions({1, 2, 1, 1});
        ASSERT_TRUE(editor.Create(kField, platform::kNoWindow, 0, u"\\words.dic"));
        for (const char16_t* p = c.typed; *p != 0; ++p) {
            editor.Type(*p);
        }
        EXPECT_EQ(editor.text(), Text(c.text)) << platform::ToUtf8(c.typed);
        EXPECT_EQ(editor.SelectionStart(), c.selectionStart) << platform::ToUtf8(c.typed);
        EXPECT_EQ(editor.Caret(), static_cast<int32_t>(editor.text().size())) << platform::ToUtf8(c.typed);
    }
}

// Forward along the text is Right at rotation 0, Up at 1, Left at 2 and Down at 3, and the
// opposite key goes back. The two keys across the text make the page moves.
TEST_F(LineEditorTest, ArrowsMoveTheWayTheyPointForEveryRotation) {
    struct Case {
        int32_t rotation;
        uint32_t key;
        int32_t caret;
    };
    // The caret starts at 2 in "abcd"; page moves go to the first visible
    // character, or to the end when the whole text is shown.
    const Case cases[] = {
        {0, virtual_key::Right, 3}, {0, virtual_key::Left, 1}, {0, virtual_key::Up, 0},
        {0, virtual_key::Down, 4},  {1, virtual_key::Up, 3},   {1, virtual_key::Down, 1},
        {1, virtual_key::Right, 4}, {1, virtual_key::Left, 0}, {2, virtual_key::Left, 3},
        {2, virtual_key::Right, 1}, {2, virtual_key::Up, 4},   {2, virtual_key::Down, 0},
        {3, virtual_key::Down, 3},  {3, virtual_key::Up, 1},   {3, virtual_key::Left, 4},
        {3, virtual_key::Right, 0},
    };
    for (const Case& c : cases) {
        LineEditor editor;
        editor.SetOptions(kPlain);
        // Odd rotations get the tall field, because their text runs along the height of the
        // screen.
        ASSERT_TRUE(
            editor.Create(c.rotation % 2 == 0 ? kField : kTallField, platform::kNoWindow, c.rotation, u""));
        for (char16_t ch : std::u16string_view(u"abcd")) {
            editor.Type(ch);
        }
        device_.device().loop().RunUntilIdle();
        // An empty selection just places the caret, so each key starts from 2 with nothing
        // selected.
        editor.SetSelection(2, 2, false);
        editor.KeyDown(c.key);
        EXPECT_EQ(editor.Caret(), c.caret) << c.rotation << " " << c.key;
    }
}

// Without a selection the d at caret 1 goes and the caret stays put. At position 3, the end of
// "aef", there is nothing to delete and the text must not change.
TEST_F(LineEditorTest, DeleteRemovesTheSelectionOrTheCharacterAtTheCaret) {
    Make(0, kPlain);
    Type(u"abcdef");
    editor_.SetSelection(1, 3, true);
    editor_.KeyDown(virtual_key::Delete);
    EXPECT_EQ(editor_.text(), u"adef");
    EXPECT_EQ(editor_.Caret(), 1);
    editor_.KeyDown(virtual_key::Delete);
    EXPECT_EQ(editor_.text(), u"aef");
    editor_.SetSelection(3, 3, false);
    editor_.KeyDown(virtual_key::Delete);
    EXPECT_EQ(editor_.text(), u"aef");
}

TEST_F(LineEditorTest, AShortTextNeverScrollsAndALongOneKeepsTheCaretInView) {
    Make(0, kPlain);
    Type(u"short");
    EXPECT_EQ(editor_.FirstVisible(), 0);
    editor_.KeyDown(virtual_key::Left);
    device_.device().loop().RunUntilIdle();
    EXPECT_EQ(editor_.FirstVisible(), 0);

    // The caret stands before the last letter of "short" after the key above, so these go in at
    // position 4 and the caret ends at 204 of 205 characters.
    Type(Text(200, u'm'));
    // n characters of average width fill the field; at most 3n/2 precede
    // the caret, and the visible ones end at it.
    platform::FontSpec spec{u"DejaVu Sans", 20, 400, false, 0, platform::font_quality::ClearType};
    // The same font as in Make is created again to learn its average width, from which the
    // expected number of characters follows.
    const int32_t average = device_.device().fonts().Create(spec)->metrics().averageCharWidth;
    const int32_t n = editor_.UsableLength() / average;
    EXPECT_GT(editor_.FirstVisible(), 0);
    EXPECT_LE(editor_.Caret() - editor_.FirstVisible(), 3 * n / 2);
    EXPECT_LE(editor_.FirstVisible() + editor_.VisibleCount(), editor_.Caret() + 1);
    // The caret stands inside the field.
    const std::optional<Point> caret = device_.device().windows().GetCaretPosition();
    ASSERT_TRUE(caret.has_value());
    EXPECT_LE(caret->x, editor_.ClientRect().right);
    EXPECT_GE(caret->x, 0);

    // Going back to the start scrolls back.
    for (int i = 0; i < 210; ++i) {
        // 210 steps are more than the 204 needed. The surplus ones meet the caret at 0 and must
        // leave it there.
        editor_.KeyDown(virtual_key::Left);
    }
    device_.device().loop().RunUntilIdle();
    EXPECT_EQ(editor_.Caret(), 0);
    EXPECT_EQ(editor_.FirstVisible(), 0);
}

TEST_F(LineEditorTest, ADoubleTapSelectsTheWordAndTheSeparatorAfterIt) {
    for (int32_t rotation : {0, 1}) {
        LineEditor editor;
        editor.SetOptions(kPlain);
        editor.SetFont(u"DejaVu Sans", 20);
        ASSERT_TRUE(editor.Create(rotation == 0 ? kField : kTallField, platform::kNoWindow, rotation, u""));
        for (char16_t ch : std::u16string_view(u"hello world")) {
            editor.Type(ch);
        }
        platform::EventLoop& loop = device_.device().loop();
        loop.RunUntilIdle();
        const platform::Rect window = device_.device().windows().GetWindowRect(editor.Handle());
        // Both points lie on the first letter: near the left edge at rotation 0, and near the
        // bottom edge at rotation 1, where the text starts.
        const Point first = rotation == 0 ? Point{window.left + 4, (window.top + window.bottom) / 2}
                                          : Point{(window.left + window.right) / 2, window.bottom - 5};
        loop.InjectPenDown(first);
        loop.InjectPenUp(first);
        loop.RunUntilIdle();
        // The single tap places the caret behind the h without selecting. The double tap on the
        // same spot then has to take the whole word.
        EXPECT_EQ(editor.Caret(), 1) << rotation;
        loop.InjectDoubleTap(first);
        loop.InjectPenUp(first);
        loop.RunUntilIdle();
        EXPECT_EQ(editor.SelectionStart(), 0) << rotation;
        // Five letters of "hello" and the blank after them.
        EXPECT_EQ(editor.SelectionEnd(), 6) << rotation;
        EXPECT_EQ(editor.Caret(), 6) << rotation;
    }
}

TEST_F(LineEditorTest, DraggingSelectsAndScrollsPastTheEnd) {
    Make(0, kPlain);
    Type(Text(60, u'w'));
    // Typing has scrolled the view to the end. Caret and view go back to the start, so that there
    // is hidden text ahead for the drag to reach.
    editor_.SetSelection(0, 0, false);
    editor_.SetFirstVisible(0);
    platform::EventLoop& loop = device_.device().loop();
    loop.RunUntilIdle();
    loop.InjectPenDown(Along(1));
    // The field is only about 220 pixels long, so 400 puts the pen well past its end.
    loop.InjectPenMove(Along(400));
    // Scrolling goes on with time while the pen is held there, so the loop has to run for a span
    // and not just until it is idle.
    loop.RunFor(1000);
    EXPECT_GT(editor_.FirstVisible(), 0);
    // The start stays at the character where the pen went down, although the view has moved on
    // under it.
    EXPECT_EQ(editor_.SelectionStart(), 1);
    EXPECT_GT(editor_.SelectionEnd(), 10);
    loop.InjectPenUp(Along(400));
    loop.RunUntilIdle();
    const int32_t first = editor_.FirstVisible();
    // After the pen is lifted, the same span of time must not scroll any further.
    loop.RunFor(1000);
    EXPECT_EQ(editor_.FirstVisible(), first);
}

TEST_F(LineEditorTest, CopyAndPasteUseTheEditorsOwnClipText) {
    Make(0, kPlain);
    // Put there as a marker: the last check finds it unchanged, so neither Copy nor Paste touches
    // the device's clipboard.
    device_.device().clipboard().SetText(u"system");
    Type(u"hello world");
    editor_.SetSelection(0, 5, false);
    editor_.Copy();
    EXPECT_EQ(editor_.ClipText(), u"hello");
    editor_.SetSelection(11, 11, false);
    editor_.Paste();
    EXPECT_EQ(editor_.text(), u"hello worldhello");
    EXPECT_EQ(editor_.Caret(), 16);
    // The second paste replaces the 11 selected characters. It also shows that the clip text
    // survives being pasted.
    editor_.SetSelection(0, 11, false);
    editor_.Paste();
    EXPECT_EQ(editor_.text(), u"hellohello");
    EXPECT_EQ(device_.device().clipboard().GetText(), u"system");
}

// Renders the field with a selection at rotations 0 and 1 into PNG files in
// the build folder, and checks that the selection band is dark blue.
TEST_F(LineEditorTest, ScreenshotsAtRotationsZeroAndOne) {
    for (int32_t rotation : {0, 1}) {
        // A device for each rotation means a screen of its own, so the picture and the count of
        // blue pixels cover one field only.
        TarnDevice device(240, 320);
        LineEditor editor;
        editor.SetOptions(kPlain);
        editor.SetFont(u"DejaVu Sans", 20);
        // The second rectangle is the first after a quarter turn on the 240 x 320 screen: x from 2
        // to 237 becomes y from 82 to 317.
        ASSERT_TRUE(editor.Create(rotation == 0 ? KeyRect{2, 2, 237, 31} : KeyRect{2, 82, 31, 317},
                                  platform::kNoWindow, rotation, u""));
        for (char16_t ch : std::u16string_view(u"hello world. tarn")) {
            editor.Type(ch);
        }
        // Selects "world", which is the band the pixel count looks for.
        editor.SetSelection(6, 11, false);
        device.device().loop().RunUntilIdle();
        // The rotation is part of the name, so that the second picture does not overwrite the
        // first.
        const std::string name = "tarn_line_editor_rotation" + std::to_string(rotation) + ".png";
        ASSERT_TRUE(platform::WritePng(device.device().screen().bitmap(),
                                       std::string(QUILLET_SHOT_DIR) + "/" + name));
        int32_t blue = 0;
        const platform::Bitmap& screen = device.device().screen().bitmap();
        for (int32_t y = 0; y < screen.Height(); ++y) {
            for (int32_t x = 0; x < screen.Width(); ++x) {
                // Only the exact colour counts, so pixels where the letters blend into the band
                // are left out. The limit of 200 asks for a real area and not a few stray pixels.
                blue += screen.GetPixel(x, y) == platform::Rgb(0, 0, 156) ? 1 : 0;
            }
        }
        EXPECT_GT(blue, 200) << rotation;
    }
}

} // namespace
} // namespace tarn
