/*
 * Checks the search for abbreviations in a UTF-16 text of "name:expansion" lines. FindTarnAutotext
 * works on bytes it is given, while LookUpTarnAutotext reads the list from the current device and
 * so needs one to be set up.
 */
#include "tarn/TarnAutotext.h"

#include "TarnTestDevice.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

using platform::Text;
using testing::Utf16Bytes;

TEST(TarnAutotextTest, TheFirstLineNamingTheAbbreviationGivesItsExpansion) {
    // The 300 letters break after 255, leaving a second line of 45 letters followed by ":long".
    const std::string file = Utf16Bytes(u"\xFEFFnone here\r\nbtw:by the way \r\nBTW:second\r\nempty:\r\n"
                                        u"url:http://a:b\r\n" +
                                        Text(300, u'x') + u":long\r\n");
    struct Case {
        const char16_t* abbreviation{};
        std::optional<Text> expansion;
    };
    // The first colon ends the name, so the address keeps its second one. Case is ignored, the
    // blank at the end is cut off, and an empty expansion is a find, unlike a line with no colon.
    for (const Case& c : {Case{u"btw", u"by the way"}, Case{u"Btw", u"by the way"}, Case{u"empty", u""},
                          Case{u"url", u"http://a:b"}, Case{u"none here", std::nullopt},
                          Case{u"missing", std::nullopt}, Case{u"xxxxx", std::nullopt}}) {
        EXPECT_EQ(FindTarnAutotext(file, c.abbreviation), c.expansion) << platform::ToUtf8(c.abbreviation);
    }
    // A line over 255 characters goes on as the next line, which here has a name
    // of its own.
    EXPECT_EQ(FindTarnAutotext(file, Text(45, u'x')), u"long");
}

TEST(TarnAutotextTest, TheShippedListExpandsTheKeyboardsAbbreviations) {
    testing::TarnDevice device;
    ASSERT_TRUE(
        device.device().files().ImportHostFile(QUILLET_DATA_DIR "/tarn/autotext.txt", u"\\autotext.txt"));
    EXPECT_EQ(LookUpTarnAutotext(u"btw"), u"by the way");
    EXPECT_EQ(LookUpTarnAutotext(u"ASAP"), u"as soon as possible");
    EXPECT_EQ(LookUpTarnAutotext(u"zzz"), std::nullopt);
}

} // namespace
} // namespace tarn
