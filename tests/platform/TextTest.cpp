/*
 * Checks the conversions between UTF-16 text, UTF-8 and a single-byte code page, simple case
 * folding, and the writing and reading of digits. The functions are called with literal values and
 * share no state, so the tests run in any order. The larger tests walk a local table and stream
 * the failing row into the message.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Text, Utf8RoundTripKeepsEveryPlane) {
    // One character for each UTF-8 length: 1, 2, 3, 4 and again 1 byte, 11 in all. The emoji takes
    // two UTF-16 units, so the round trip also joins and splits a surrogate pair.
    Text text = u"a\u00e9\u20ac\U0001F600z";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_EQ(ToUtf8(u"\u00e9"), "\xC3\xA9");
}

TEST(Text, AsciiRunsBesideOtherCharactersConvertBothWays) {
    // Literals are split after a hex escape because the escape takes in every hex digit that
    // follows: \xA9 and cd would become one number. The row with a NUL gives its length, since a
    // bare literal would end there.
    const std::pair<std::string, Text> cases[] = {
        {"", u""},
        {"plain 1+2*3", u"plain 1+2*3"},
        {std::string("a\0b", 3), Text(u"a\0b", 3)},
        {"\x7F\xC2\x80", u"\u007F\u0080"},
        {"ab\xC3\xA9"
         "cd",
         u"ab\u00e9cd"},
        {"\xE2\x82\xAC"
         "end",
         u"\u20ACend"},
        {"start\xF0\x9F\x98\x80", u"start\U0001F600"},
        {"x\xC3\xA9y\xE2\x82\xACz", u"x\u00e9y\u20ACz"},
    };
    for (const auto& [utf8, text] : cases) {
        EXPECT_EQ(FromUtf8(utf8), text) << utf8;
        EXPECT_EQ(ToUtf8(text), utf8) << utf8;
    }
    // An unpaired surrogate between ASCII runs still becomes one replacement.
    EXPECT_EQ(ToUtf8(u"ab\xD800"
                     u"cd"),
              "ab\xEF\xBF\xBD"
              "cd");
    EXPECT_EQ(FromUtf8("ab\xFF"
                       "cd"),
              u"ab\uFFFDcd");
}

TEST(Text, BrokenUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string bytes;
        Text expected;
    };
    // A sequence that is cut short becomes one replacement, but bytes that cannot form a valid
    // sequence are replaced one by one: ED A0 80 gives three.
    const Case cases[] = {
        {"\xC3", u"\uFFFD"},                     // cut short
        {"\xC0\x80", u"\uFFFD\uFFFD"},           // over-long encoding of NUL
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

TEST(Text, CaseFoldingCoversEveryScript) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        bool equal;
    };
    // Folding maps one code point to one, so sharp s does not equal ss, which would need a longer
    // result.
    const Case cases[] = {
        {u"\u03A9mega \u2713.txt", u"\u03C9MEGA \u2713.TXT", true},       // Greek
        {u"\u0111t", u"\u0110T", true},                                   // Latin Extended-A
        {u"\u0416\u0451\u043B\u0442", u"\u0436\u0401\u041B\u0422", true}, // Cyrillic
        {u"\u03C3\u03C2", u"\u03A3\u03A3", true},                         // final sigma
        {u"\u212A", u"k", true},                                          // Kelvin sign
        {u"\u1E9E", u"\u00DF", true},                                     // capital sharp s
        {u"\uAB70", u"\u13A0", true},                                     // Cherokee folds to capitals
        {u"\U00010400", u"\U00010428", true},                             // Deseret, beyond the first plane
        {u"\U0001E900", u"\U0001E922", true},                             // Adlam
        {u"\u0130", u"i", false},                                         // only full folding maps it
        {u"\u00DF", u"ss", false},                                        // likewise
        {u"\u00E9", u"\u00C8", false},
        {u"\U00010400", u"\U00010429", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EqualsIgnoringCase(c.a, c.b), c.equal) << ToUtf8(c.a) << " / " << ToUtf8(c.b);
        EXPECT_EQ(EqualsIgnoringCase(c.b, c.a), c.equal) << ToUtf8(c.b) << " / " << ToUtf8(c.a);
    }
    EXPECT_EQ(FoldCase(u'\u0100'), u'\u0101');
    EXPECT_EQ(FoldCase(u'\u0101'), u'\u0101');
    // 0xD801 is the first half of U+10400, which does fold; the single unit lacks its other half
    // and stays as it is.
    EXPECT_EQ(FoldCase(char16_t(0xD801)), char16_t(0xD801));
    EXPECT_TRUE(EndsWithIgnoringCase(u"x\u0110T", u"\u0111t"));
    EXPECT_FALSE(EndsWithIgnoringCase(u"t", u"\u0111t"));
}

TEST(Text, CaseFoldingAgreesWithTheWholeTable) {
    // Every character of the table's runs folds by its difference; those
    // between the characters of a run of stride 2 fold to themselves.
    EXPECT_EQ(FoldCodePoint(U'A'), U'a');
    EXPECT_EQ(FoldCodePoint(U'\u0178'), U'\u00FF');
    EXPECT_EQ(FoldCodePoint(U'\u012E'), U'\u012F');
    EXPECT_EQ(FoldCodePoint(U'\u012F'), U'\u012F');
    EXPECT_EQ(FoldCodePoint(U'\u0130'), U'\u0130');
    EXPECT_EQ(FoldCodePoint(U'\U0010FFFF'), U'\U0010FFFF');
    for (char32_t c = 0; c < 0x110000; ++c) {
        char32_t folded = FoldCodePoint(c);
        // A folded character must fold to itself, otherwise a comparison would depend on how often
        // a text was folded.
        ASSERT_EQ(FoldCodePoint(folded), folded) << std::hex << static_cast<uint32_t>(c);
        // Folding never crosses U+FFFF, so a character keeps its count of UTF-16 units, one or
        // two.
        ASSERT_EQ(folded > 0xFFFF, c > 0xFFFF) << std::hex << static_cast<uint32_t>(c);
    }
}

TEST(Text, DecimalWritesEveryDigitAndTheSign) {
    // The lowest value is written as a subtraction because 9223372036854775808 does not fit a long
    // long. For the same reason, negating it to get its digits would overflow.
    const std::pair<long long, const char16_t*> cases[] = {
        {0, u"0"},
        {7, u"7"},
        {-5, u"-5"},
        {36525, u"36525"},
        {999999999999999999LL, u"999999999999999999"},
        {9223372036854775807LL, u"9223372036854775807"},
        {-9223372036854775807LL - 1, u"-9223372036854775808"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(Decimal(value), text) << value;
    }
}

TEST(Text, HexDigitValues) {
    // Many refused characters are direct neighbours of the accepted ranges, such as / and : around
    // 0 to 9, where a wrong bound would show.
    const std::pair<char32_t, int> cases[] = {{U'0', 0},  {U'9', 9},  {U'a', 10}, {U'f', 15},  {U'A', 10},
                                              {U'F', 15}, {U'g', -1}, {U'G', -1}, {U'/', -1},  {U':', -1},
                                              {U'@', -1}, {U'`', -1}, {U' ', -1}, {0xFF10, -1}};
    for (const auto& [c, value] : cases) {
        EXPECT_EQ(HexDigitValue(c), value) << static_cast<uint32_t>(c);
    }
    static_assert(HexDigitValue(u'c') == 12);
}
