/*
 * Tests how abbreviations are looked up in a UTF-16 list and how they are expanded while keys are
 * typed. The lookup tests hand FindAutotext the raw bytes of a list and the recent text, and check
 * the entry it returns. The fixture's tests write a list to a device's file system, type through a
 * KeySender and read the recording callback, where an expansion shows up as backspaces followed by
 * the replacement string. Sender and callback live for a whole test, so what was typed earlier
 * still counts unless the callback is cleared.
 */
#include "quillet/keyboard/Autotext.h"

#include "RecordingCallback.h"
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "quillet/host/ModuleState.h"
#include "quillet/keyboard/KeySender.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using platform::Text;

// Writes each code unit low byte first and without a byte order mark: U+0111 becomes the bytes 11
// 01.
std::string Utf16(platform::TextView text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

TEST(FindAutotextTest, FirstEntryEndingTheTextWins) {
    // U+0006 parts abbreviation and expansion, and a line without it cannot match. The blanks
    // after "by the way" are there to be trimmed. Order matters: btw stands before tw, which is
    // also an ending of it, and before BTW, which equals it when case is ignored.
    const std::string file = Utf16(u"no marker here\r\n"
                                   u"btw\u0006by the way \t\r\n"
                                   u"tw\u0006two\r\n"
                                   u"BTW\u0006second\r\n"
                                   u"\u0111t\u0006\u0111\u01B0\u1EE3c\r\n"
                                   u"\u03C3\u03BA\u0006\u03C3\u03BA\u03CD\u03BB\u03BF\u03C2\r\n");
    struct Case {
        // Text typed so far; an entry matches when this ends with its abbreviation, whatever
        // stands before it.
        const char16_t* recent;
        const char16_t* abbreviation; // null: no match
        const char16_t* expansion;
    };
    // "atw" does not end with btw, so that entry is passed over and tw wins. "w" is shorter than
    // each abbreviation in the list.
    const Case cases[] = {
        {u"btw", u"btw", u"by the way"},
        {u"xbtw", u"btw", u"by the way"},
        {u"BtW", u"btw", u"by the way"},
        {u"atw", u"tw", u"two"},
        {u"w", nullptr, nullptr},
        {u"", nullptr, nullptr},
        // Case is ignored beyond Latin-1 too.
        {u"x\u0110T", u"\u0111t", u"\u0111\u01B0\u1EE3c"},
        {u"\u03A3\u039A", u"\u03C3\u03BA", u"\u03C3\u03BA\u03CD\u03BB\u03BF\u03C2"},
    };
    for (const Case& c : cases) {
        std::optional<AutotextEntry> entry = FindAutotext(file, c.recent);
        if (c.abbreviation == nullptr) {
            EXPECT_FALSE(entry) << platform::ToUtf8(c.recent);
            continue;
        }
        ASSERT_TRUE(entry) << platform::ToUtf8(c.recent);
        // The abbreviation comes back as the list spells it, not as typed: BtW gives btw.
        EXPECT_EQ(entry->abbreviation, c.abbreviation);
        EXPECT_EQ(entry->expansion, c.expansion);
    }
}

TEST(FindAutotextTest, AnEntryWithoutAbbreviationIsSkipped) {
    const std::string file = Utf16(u"\u0006always\nbtw\u0006by the way\n");
    // An empty string ends every text, so without the skip the first line would match anything and
    // hide btw.
    EXPECT_FALSE(FindAutotext(file, u"anything"));
    std::optional<AutotextEntry> entry = FindAutotext(file, u"btw");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->expansion, u"by the way");
}

TEST(FindAutotextTest, ControlCharactersAreLeftOutOfTheExpansion) {
    struct Case {
        const char16_t* line;
        const char16_t* expansion;
    };
    // Control characters are dropped, not carried out: two backspaces after a do not erase it.
    // Later U+0006 marks, tabs and a carriage return inside the line go too. If nothing remains,
    // the entry still matches, with an empty expansion.
    const Case cases[] = {
        {u"q\u0006a\u0008\u0008b\n", u"ab"},
        {u"q\u0006x\u0001y\u001Fz\u007F\u0085!\n", u"xyz!"},
        {u"q\u0006a\u0006b\tc\rd\n", u"abcd"},
        {u"q\u0006\u0008\u0008\u0008\n", u""},
    };
    for (const Case& c : cases) {
        std::optional<AutotextEntry> entry = FindAutotext(Utf16(c.line), u"q");
        ASSERT_TRUE(entry) << platform::ToUtf8(c.line);
        EXPECT_EQ(entry->expansion, c.expansion) << platform::ToUtf8(c.line);
    }
}

TEST(FindAutotextTest, ALineLongerThan254CharactersGoesOnAsTheNextLine) {
    // The marker falls into the second part, whose abbreviation is "xyz".
    const Text line = Text(254, u'a') + u"xyz\u0006long\n";
    // Taken whole, the line would have 254 a's and xyz as its abbreviation, and the text xyz does
    // not end with that.
    std::optional<AutotextEntry> entry = FindAutotext(Utf16(line), u"xyz");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->abbreviation, u"xyz");
    // An odd last byte is no character.
    EXPECT_FALSE(FindAutotext(Utf16(u"q\u0006r") + "x", u"z"));
}

class AutotextExpansionTest : public ::testing::Test {
  protected:
    AutotextExpansionTest() {
        device_.MakeCurrent();
        ResetModuleState();
        SetInstallFolder(u"\\Q");
        device_.files().CreateDirectory(u"\\Q");
        // The sender finds its list by this name in the install folder set above.
        device_.files().WriteFile(u"\\Q\\autotext.aut", Utf16(u"btw\u0006by the way\r\n"));
        sender_.SetAutotext(1);
        sender_.AttachCallback(&callback_);
    }

    // Sends one character per call, always with key number 1 and flags 0, so expansion here hangs
    // on the text alone.
    void Type(platform::TextView text) {
        for (char16_t c : text) {
            sender_.SendKey(1, platform::TextView(&c, 1), 0);
        }
    }

    platform::Device device_;
    testing::RecordingCallback callback_;
    KeySender sender_;
};

TEST_F(AutotextExpansionTest, ASeparatorReplacesTheAbbreviationBeforeItIsSent) {
    Type(u"btw");
    callback_.Clear();
    Type(u",");
    // Three backspace pairs take back b, t and w, the expansion goes out as one string with its
    // added space, and the comma that set it off comes last.
    const std::vector<std::string> expected = {
        "SendCharEvents vk=0x08 flags=0x0 count=1 shift=0x80 char=U+0008",
        "SendCharEvents vk=0x08 flags=0x40 count=1 shift=0x10000 char=U+0008",
        "SendCharEvents vk=0x08 flags=0x0 count=1 shift=0x80 char=U+0008",
        "SendCharEvents vk=0x08 flags=0x40 count=1 shift=0x10000 char=U+0008",
        "SendCharEvents vk=0x08 flags=0x0 count=1 shift=0x80 char=U+0008",
        "SendCharEvents vk=0x08 flags=0x40 count=1 shift=0x10000 char=U+0008",
        "SendString \"by the way \"",
        "SendCharEvents vk=0xE7 flags=0x80 count=1 shift=0x80 char=U+002C",
        "SendCharEvents vk=0xE7 flags=0x10040 count=1 shift=0x10040 char=U+002C",
    };
    EXPECT_EQ(callback_.log, expected);
    // The recent text holds the replacement in place of btw, as if it had been typed.
    EXPECT_EQ(sender_.recentText(), u"by the way ,");
}

TEST_F(AutotextExpansionTest, WhatIsTypedDependsOnTheSettings) {
    struct Case {
        int32_t on;
        // With 1 a space is added after the expansion; with 0 the separator follows directly.
        int32_t space;
        // This flag and the preference must both be on; either one at 0 leaves the text as typed.
        int32_t senderFlag;
        const char16_t* typed;
        const char16_t* result;
    };
    // The first case ends in two spaces, the added one and the typed one, and keeps the x in
    // front. In the last case x is no separator, so nothing is expanded.
    const Case cases[] = {
        {1, 1, 1, u"xBTW ", u"xby the way  "}, {1, 0, 1, u"btw.", u"by the way."},
        {0, 1, 1, u"btw,", u"btw,"},           {1, 1, 0, u"btw,", u"btw,"},
        {1, 1, 1, u"btwx", u"btwx"},
    };
    for (const Case& c : cases) {
        ModulePreferences().AutotextOn = c.on;
        ModulePreferences().AutotextSpace = c.space;
        sender_.SetAutotext(c.senderFlag);
        sender_.AttachCallback(&callback_);
        callback_.Clear();
        Type(c.typed);
        EXPECT_EQ(callback_.typed, c.result) << platform::ToUtf8(c.typed);
    }
}

TEST_F(AutotextExpansionTest, SpaceAndReturnKeysExpandToo) {
    Type(u"btw");
    // Unlike Type, these calls pass flag 0x02 and other key numbers, and space and return still
    // act as separators.
    sender_.SendKey(58, u" ", 0x02);
    EXPECT_EQ(callback_.typed, u"by the way  ");
    Type(u"btw");
    sender_.SendKey(39, u"\r", 0x02);
    EXPECT_EQ(callback_.typed, u"by the way  by the way \r");
}

TEST_F(AutotextExpansionTest, AMissingFileDoesNothing) {
    // The constructor has already written the list, so it is removed before the first key.
    device_.files().DeleteFile(u"\\Q\\autotext.aut");
    Type(u"btw,");
    EXPECT_EQ(callback_.typed, u"btw,");
}

} // namespace
} // namespace quillet
