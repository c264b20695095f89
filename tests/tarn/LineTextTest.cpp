// The text model without any window: each edit says where it began, so a
// view can scroll back to it.
#include "tarn/LineText.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace tarn {
namespace {

using platform::Text;

// Each row starts from a fresh LineText, sets a selection, makes one edit, then checks the
// returned position, the text, the caret and that no selection is left.
TEST(LineTextTest, EditsChangeTheTextAndSayWhereTheyBegan) {
    struct Case {
        const char* name;
        int32_t selectionStart;
        int32_t selectionEnd;
        std::function<std::optional<int32_t>(LineText&)> edit;
        const char16_t* text;
        // This is the selection start or caret as the edit found it, so backspace at 5 reports 5
        // although the caret ends at 4. It is empty for a typed zero, which changes nothing, and
        // also for a delete at the bare caret, which does remove the h.
        std::optional<int32_t> began;
        int32_t caret;
    };
    // "hello world" with "he" on ClipText, then the selection, then the edit.
    const Case cases[] = {
        {"typing over a selection", 1, 4, [](LineText& t) { return t.Type(u'x'); }, u"hxo world", 1, 2},
        {"typing at the caret", 5, 5, [](LineText& t) { return t.Type(u'!'); }, u"hello! world", 5, 6},
        {"a zero", 5, 5, [](LineText& t) { return t.Type(u'\0'); }, u"hello world", std::nullopt, 5},
        {"backspace", 5, 5, [](LineText& t) { return t.Type(u'\b'); }, u"hell world", 5, 4},
        {"a line break", 0, 0, [](LineText& t) { return t.Type(u'\r'); }, u"\u00B6hello world", 0, 1},
        {"delete of a selection", 6, 11, [](LineText& t) { return t.DeleteForward(); }, u"hello ", 6, 6},
        {"delete at the caret", 0, 0, [](LineText& t) { return t.DeleteForward(); }, u"ello world",
         std::nullopt, 0},
        {"paste over a selection", 6, 11, [](LineText& t) { return t.Paste(); }, u"hello he", 6, 8},
        {"paste at the caret", 11, 11, [](LineText& t) { return t.Paste(); }, u"hello worldhe", 11, 13},
    };
    for (const Case& c : cases) {
        LineText text;
        text.SetOptions({0, 2, 0, 0});
        text.Append(u"hello world");
        text.SetSelection(0, 2, false);
        // The copy has to come before the row's own selection, since it takes what is selected at
        // that moment. Pasting "he" at 11 then leaves the caret at 11 + 2 = 13.
        text.Copy();
        text.SetSelection(c.selectionStart, c.selectionEnd, false);
        EXPECT_EQ(c.edit(text), c.began) << c.name;
        EXPECT_EQ(text.text(), Text(c.text)) << c.name;
        EXPECT_EQ(text.Caret(), c.caret) << c.name;
        EXPECT_FALSE(text.HasSelection()) << c.name;
    }
}

// With nothing copied in this LineText, a paste over the selected abc must not act as a delete:
// text and selection both stay.
TEST(LineTextTest, AnEmptyClipTextPastesNothing) {
    LineText text;
    text.Append(u"abc");
    text.SetSelection(0, 3, false);
    EXPECT_EQ(text.Paste(), std::nullopt);
    EXPECT_EQ(text.text(), u"abc");
    EXPECT_TRUE(text.HasSelection());
}

} // namespace
} // namespace tarn
