#include "platform/Text.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Text, Utf8RoundTripKeepsEveryPlane) {
    Text text = u"a\u00e9\u20ac\U0001F600z";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_EQ(ToUtf8(u"\u00e9"), "\xC3\xA9");
}

TEST(Text, BrokenUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string bytes;
        Text expected;
    };
    const Case cases[] = {
        {"\xC3", u"\uFFFD"},              // cut short
        {"\xC0\x80", u"\uFFFD\uFFFD"},    // over-long encoding of NUL
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // surrogate
        {"a\xFFz", u"a\uFFFDz"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FromUtf8(c.bytes), c.expected) << c.bytes.size();
    }
}

TEST(Text, CodePageMapsTheHighBlock) {
    EXPECT_EQ(FromCodePage("\x80\xE9\x9F"), u"\u20AC\u00E9\u0178");
    EXPECT_EQ(ToCodePage(u"\u20AC\u00E9\u4E00"), "\x80\xE9?");
    EXPECT_TRUE(EqualsIgnoringCase(u"SIP\\Skins", u"sip\\skins"));
    EXPECT_FALSE(EqualsIgnoringCase(u"abc", u"abd"));
}
