/*
 * Pins down the byte format of the preferences file by comparing encoded records with known bytes
 * and by decoding intact, cut and altered ones. Numbers are little-endian, and a text is a length
 * followed by its characters, with the mark fffeff in front when they are 16 bits wide. Several
 * tests cut or patch the default record at fixed offsets, so a change to its layout moves those
 * offsets too.
 */
#include "skin/PreferencesFile.h"

#include <gtest/gtest.h>
#include <string>

namespace skin {
namespace {

using platform::Text;

// Reads two digits per byte and ignores an odd last digit.
std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// The default record as the settings program stores it.
const std::string kDefaultFile = FromHex("0100000000000000000000000d000000fffeff065400610068006f006d006100"
                                         "14000000fffeff065400610068006f006d006100000000000200000000000000"
                                         "fffeff0255005300fffeff11550053005f004c0061006e006400730063006100"
                                         "700065005f0042006c0075006500010000000200000004000000010000000100"
                                         "00000100000001000000900100000600000000000000fffeff0873006f007500"
                                         "6e006400200030003100fffeff0462006c0075006500fffeff08450075007200"
                                         "6f007000650061006e00");

// Fills a record for the round trip and truncation tests, including a negative number, a character
// beyond Latin-1 and an empty last language name.
Preferences Changed() {
    Preferences p;
    p.GestureSensitivity = 4;
    p.GesturesOn = 0;
    p.StartupActivation = 1;
    p.TapMarkerOn = 1;
    p.KeyFontSize = -26;
    p.KeyFontName = u"DejaVu Sans";
    p.EditorFontSize = 40;
    p.EditorFontName = u"Ünïcødé \u4e2d";
    p.FlipKeyboard = 1;
    p.SetLanguages({u"US", u"Vietnamese", u""});
    p.ReservedText = u"VN";
    p.TarnSkinName = u"US_Portrait_Red";
    p.CompletionOn = 0;
    p.CompletionMinLength = 3;
    p.ReservedNumber = 5;
    p.CompletionSpace = 0;
    p.AutotextOn = 0;
    p.AutotextSpace = 0;
    p.RepeatOn = 0;
    p.RepeatDelay = 250;
    p.RepeatRate = 12;
    p.KeySoundOn = 1;
    p.KeySoundName = u"click";
    p.SkinName = u"green";
    p.NumberStyle = u"US";
    return p;
}

TEST(PreferencesFile, DefaultRecordBytes) {
    Preferences defaults;
    defaults.SetDefaults();
    EXPECT_EQ(PreferencesFile::Encode(defaults), kDefaultFile);

    std::optional<Preferences> decoded = PreferencesFile::Decode(kDefaultFile);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, defaults);
    // An empty list differs from no list: decoding a count of 0 must still set Languages.
    ASSERT_TRUE(decoded->Languages);
    EXPECT_TRUE(decoded->Languages->empty());
    EXPECT_EQ(decoded->LanguageCount, 0);
}

TEST(PreferencesFile, FourCharacterSkinNameBytes) {
    Preferences p;
    p.SkinName = u"Gold";
    std::string bytes = PreferencesFile::Encode(p);
    // The last two fields: the mark, length 4 and "Gold", then the mark, length 8 and "European",
    // 32 bytes in all.
    const std::string skinAndStyle = FromHex("fffeff04"
                                             "47006f006c006400"
                                             "fffeff08450075007200"
                                             "6f007000650061006e00");
    ASSERT_GE(bytes.size(), skinAndStyle.size());
    EXPECT_EQ(bytes.substr(bytes.size() - skinAndStyle.size()), skinAndStyle);
}

TEST(PreferencesFile, EveryFieldSurvivesARoundTrip) {
    Preferences p = Changed();
    std::optional<Preferences> decoded = PreferencesFile::Decode(PreferencesFile::Encode(p));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, p);
}

TEST(PreferencesFile, LongTextsUseTheLongerLengthForms) {
    struct Case {
        size_t length;
        std::string lengthBytes;
    } cases[] = {
        {254, FromHex("fe")},
        {255, FromHex("ffff00")},
        {0xFFFD, FromHex("fffdff")},
        {0xFFFE, FromHex("fffffffeff0000")},
        {70000, FromHex("ffffff70110100")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Preferences p;
        p.NumberStyle = Text(c.length, u'x');
        std::string bytes = PreferencesFile::Encode(p);
        // Counts back from the end, as NumberStyle is the last field: 254 characters take 508
        // bytes, plus 1 for the length and 3 for the mark, so 512.
        size_t tail = 2 * c.length + c.lengthBytes.size() + 3;
        ASSERT_GT(bytes.size(), tail);
        EXPECT_EQ(bytes.substr(bytes.size() - tail, 3 + c.lengthBytes.size()),
                  FromHex("fffeff") + c.lengthBytes);
        std::optional<Preferences> decoded = PreferencesFile::Decode(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->NumberStyle, p.NumberStyle);
    }
}

TEST(PreferencesFile, SingleByteTextsAreRead) {
    // The default file with NumberStyle stored as single-byte text, once
    // with a short length and once with the 16-bit and 32-bit forms.
    const std::string prefix = kDefaultFile.substr(0, kDefaultFile.size() - 20);
    struct Case {
        std::string text;
        Text expected;
    } cases[] = {
        {FromHex("02") + "US", u"US"},
        {FromHex("ff0300") + "\xe9t\xe9", u"\u00e9t\u00e9"},
        {FromHex("ffffff02000000") + "US", u"US"},
        {FromHex("00"), u""},
    };
    for (const Case& c : cases) {
        // Without the mark each byte is one character, and e9 becomes the character U+00E9.
        std::optional<Preferences> decoded = PreferencesFile::Decode(prefix + c.text);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->NumberStyle, c.expected);
    }
}

TEST(PreferencesFile, EveryTruncationIsMalformed) {
    std::string bytes = PreferencesFile::Encode(Changed());
    // Cuts the record at each possible length, from nothing to one byte short, so cuts inside
    // numbers, lengths and characters are all tried.
    for (size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_FALSE(PreferencesFile::Decode(std::string_view(bytes).substr(0, length))) << length;
    }
    // What follows the last field is not read.
    EXPECT_TRUE(PreferencesFile::Decode(bytes + "trailing"));
}

TEST(PreferencesFile, LengthsBeyondTheDataAreMalformed) {
    const std::string head = kDefaultFile.substr(0, 16); // four int32
    // Skips the first font name, 16 bytes: mark, length 6 and the 12 bytes of "Tahoma".
    const std::string afterFont = kDefaultFile.substr(16 + 16);
    const std::string hugeLengths[] = {
        FromHex("fffeffffffffffffff7f"), // wide, 32-bit length 0x7FFFFFFF
        FromHex("fffeffffffffffffffff"), // wide, 32-bit length 0xFFFFFFFF
        FromHex("ffffffffffffff"),       // single-byte, 32-bit length
        FromHex("fffefffffdff"),         // wide, 16-bit length
        FromHex("fffe40"),               // single-byte, 16-bit length
    };
    // Each length exceeds the data that follows, even with 64 bytes of padding. Wide lengths count
    // characters, so 0x7FFFFFFF doubles to 0xFFFFFFFE bytes, which is -2 in a signed 32-bit
    // number.
    for (const std::string& font : hugeLengths) {
        EXPECT_FALSE(PreferencesFile::Decode(head + font + afterFont + std::string(64, 'x')));
    }

    // The language count: negative, or more names than bytes left.
    const size_t countAt = 16 + 16 + 4 + 16 + 4 + 4;
    for (uint32_t count : {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 1000u}) {
        std::string bytes = kDefaultFile;
        for (int i = 0; i < 4; ++i) {
            // Stores the low byte first: 1000 is 0x3E8 and becomes e8 03 00 00.
            bytes[countAt + i] = static_cast<char>(count >> (8 * i));
        }
        EXPECT_FALSE(PreferencesFile::Decode(bytes)) << count;
    }
}

} // namespace
} // namespace skin
