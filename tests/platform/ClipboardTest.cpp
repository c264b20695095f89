/*
 * Covers two ways to use the clipboard. The step calls need Open first and Close last, and fail
 * outside that pair; SetText and GetText are called on a closed clipboard and need no such frame.
 * A busy clipboard or an oversized text makes a call fail without touching the text already held.
 */
#include "platform/Clipboard.h"

#include "platform/Device.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ClipboardTest, StepByStepCallsWorkOnlyWhileOpen) {
    Device device;
    Clipboard& clipboard = device.clipboard();
    EXPECT_FALSE(clipboard.Empty());
    EXPECT_FALSE(clipboard.SetData(clipboard_format::UnicodeText, u"x"));
    EXPECT_FALSE(clipboard.GetData(clipboard_format::UnicodeText));
    EXPECT_FALSE(clipboard.Close());

    ASSERT_TRUE(clipboard.Open());
    EXPECT_FALSE(clipboard.Open()); // one holder at a time
    EXPECT_TRUE(clipboard.Empty());
    EXPECT_FALSE(clipboard.SetData(1, u"ansi text is not held"));
    // The text ends at its first zero, as a zero-terminated text does.
    EXPECT_TRUE(clipboard.SetData(clipboard_format::UnicodeText, Text(u"one\rtwo\0rest", 12)));
    // The 12 units stored are seven of text, the zero and "rest"; only the first seven come back.
    EXPECT_EQ(clipboard.GetData(clipboard_format::UnicodeText), u"one\rtwo");
    EXPECT_FALSE(clipboard.GetData(1));
    EXPECT_TRUE(clipboard.Close());

    EXPECT_TRUE(clipboard.IsFormatAvailable(clipboard_format::UnicodeText));
    EXPECT_FALSE(clipboard.IsFormatAvailable(1));
    EXPECT_EQ(clipboard.GetText(), u"one\rtwo");
    ASSERT_TRUE(clipboard.Open());
    clipboard.Empty();
    clipboard.Close();
    EXPECT_FALSE(clipboard.IsFormatAvailable(clipboard_format::UnicodeText));
    EXPECT_FALSE(clipboard.GetText());
}

TEST(ClipboardTest, ABusyClipboardRefusesAndKeepsItsText) {
    Device device;
    Clipboard& clipboard = device.clipboard();
    ASSERT_TRUE(clipboard.SetText(u"kept"));
    clipboard.SetBusy(true);
    EXPECT_FALSE(clipboard.Open());
    EXPECT_FALSE(clipboard.SetText(u"lost"));
    EXPECT_FALSE(clipboard.GetText());
    // Asking for the format needs no access to the clipboard, so it works even while busy.
    EXPECT_TRUE(clipboard.IsFormatAvailable(clipboard_format::UnicodeText));
    clipboard.SetBusy(false);
    EXPECT_EQ(clipboard.GetText(), u"kept");
    // GetText must not leave the clipboard open behind it.
    EXPECT_FALSE(clipboard.IsOpen());

    EXPECT_FALSE(clipboard.SetText(Text(Clipboard::kMaxTextLength + 1, u'x')));
    EXPECT_EQ(clipboard.GetText(), u"kept");
    // An empty text is still a text: GetText returns it, whereas after Empty it returns nothing.
    EXPECT_TRUE(clipboard.SetText(u""));
    EXPECT_EQ(clipboard.GetText(), u"");
}

} // namespace
} // namespace platform
