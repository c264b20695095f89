/*
 * Feeds language definitions to a LanguageSet, mostly as bytes in memory and partly as files on a
 * simulated device, and checks the keys that come out. Each non-empty line defines the next key,
 * and its tokens give a normal and a shifted variant for set 0, then for the following sets.
 * Lookups go by key, set and shift, and a set that a key does not define falls back to set 0.
 * Loading replaces the keys of the previous language, also when the file cannot be read.
 */
#include "quillet/keyboard/LanguageSet.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace quillet {
namespace {

using platform::Text;

// The value is the first character's code for character and 0x80 keys, the key code for 0x02 keys,
// and the number from the token for 0x04 and 0x50 keys, so 10101 and 20001 both give 1.
struct Expected {
    uint32_t flags;
    const char16_t* label;
    uint16_t value;
};

void ExpectVariant(const LanguageSet& set, int32_t key, int32_t setNumber, int32_t shift, Expected expected) {
    const LanguageVariant* variant = set.Variant(key, setNumber, shift);
    // Guards the dereferences below. A fatal assertion leaves only this helper, so the calling
    // test goes on with its next check.
    ASSERT_NE(variant, nullptr) << "key " << key;
    EXPECT_EQ(variant->flags, expected.flags) << "key " << key << " set " << setNumber << " shift " << shift;
    EXPECT_EQ(variant->Label(), platform::TextView(expected.label))
        << "key " << key << " set " << setNumber << " shift " << shift;
    EXPECT_EQ(variant->value, expected.value) << "key " << key << " set " << setNumber << " shift " << shift;
}

TEST(LanguageSetTest, EveryLineKind) {
    LanguageSet set;
    // The pair "0000 0000" leaves set 1 of key 2 undefined, so it shows a and A, while the next
    // pair still lands in set 2. In a 2xxxx line, \0000 separates the normal label from the
    // shifted one.
    set.LoadLanguageBytes("q Q\n"
                          "00E9 00C9\n"
                          "a A 0000 0000 1 !\n"
                          "10008 1002E\n"
                          "10101\n"
                          "11001 EN\n"
                          "20001 20000 123\\0000abc\n"
                          "10014 x\n"
                          "20002 20002 \\00E0\\0301\\x\\0000ab\\zz\n");
    ASSERT_EQ(set.keyCount(), 9);
    ExpectVariant(set, 0, 0, 0, {0, u"q", u'q'});
    ExpectVariant(set, 0, 0, 1, {0, u"Q", u'Q'});
    // Set 1 falls back to set 0.
    ExpectVariant(set, 0, 1, 0, {0, u"q", u'q'});
    ExpectVariant(set, 0, 1, 1, {0, u"Q", u'Q'});
    ExpectVariant(set, 1, 0, 0, {0, u"\u00E9", 0xE9});
    ExpectVariant(set, 1, 0, 1, {0, u"\u00C9", 0xC9});
    ExpectVariant(set, 2, 1, 0, {0, u"a", u'a'});
    ExpectVariant(set, 2, 1, 1, {0, u"A", u'A'});
    ExpectVariant(set, 2, 2, 0, {0, u"1", u'1'});
    ExpectVariant(set, 2, 2, 1, {0, u"!", u'!'});
    ExpectVariant(set, 3, 0, 0, {0x02, u"\x08", 0x08});
    ExpectVariant(set, 3, 0, 1, {0x02, u"\x2E", 0x2E});
    ExpectVariant(set, 4, 0, 0, {0x04, u"\x01", 1});
    ExpectVariant(set, 4, 0, 1, {0x04, u"\x01", 1});
    ExpectVariant(set, 5, 0, 0, {0x80, u"EN", u'E'});
    ExpectVariant(set, 5, 0, 1, {0x80, u"EN", u'E'});
    ExpectVariant(set, 6, 0, 0, {0x50, u"123", 1});
    ExpectVariant(set, 6, 0, 1, {0x50, u"abc", 0});
    // The last digits of the two tokens name the set to switch to: 20001 leads to set 1 without
    // Shift, 20000 back to set 0 with Shift.
    EXPECT_EQ(set.AlternateSet(6, 0), 1);
    EXPECT_EQ(set.AlternateSet(6, 1), 0);
    // A virtual key whose second token is not one has an empty shifted variant.
    ExpectVariant(set, 7, 0, 1, {0x02, u"", 0});
    // Pieces between backslashes: four hex digits are a code, others stay.
    ExpectVariant(set, 8, 0, 0, {0x50, u"\u00E0\u0301x", 2});
    ExpectVariant(set, 8, 0, 1, {0x50, u"abzz", 2});
}

TEST(LanguageSetTest, LinesAreTrimmedAndEmptyOnesSkipped) {
    LanguageSet set;
    set.LoadLanguageBytes("\r\n   \t\n  x   X  y \r\n\n\nz\n");
    ASSERT_EQ(set.keyCount(), 2);
    ExpectVariant(set, 0, 0, 0, {0, u"x", u'x'});
    ExpectVariant(set, 0, 0, 1, {0, u"X", u'X'});
    // The third token opens set 1, so y is its normal variant although no shifted one follows.
    ExpectVariant(set, 0, 1, 0, {0, u"y", u'y'});
    // A single token serves both variants.
    ExpectVariant(set, 1, 0, 1, {0, u"z", u'z'});
}

TEST(LanguageSetTest, LongLabelsAreCutToFiveCharacters) {
    LanguageSet set;
    // The limit applies to each label by itself: the text around \0000 is split first, giving
    // "Alpha" and "Symbo", not one cut over the whole token.
    set.LoadLanguageBytes("abcdefgh ABCDEFGH\n11001 English\n20001 20001 Alphabet\\0000Symbols\n");
    ExpectVariant(set, 0, 0, 0, {0, u"abcde", u'a'});
    ExpectVariant(set, 1, 0, 0, {0x80, u"Engli", u'E'});
    ExpectVariant(set, 2, 0, 0, {0x50, u"Alpha", 1});
    ExpectVariant(set, 2, 0, 1, {0x50, u"Symbo", 1});
}

TEST(LanguageSetTest, OnlyTheFirst64KeyLinesCount) {
    std::string bytes;
    for (int i = 0; i < 70; ++i) {
        // The blank line after each key must not use up one of the 64 places; if it did, key 63
        // would not be k63.
        bytes += "k" + std::to_string(i) + "\n\n";
    }
    LanguageSet set;
    set.LoadLanguageBytes(bytes);
    EXPECT_EQ(set.keyCount(), 64);
    ExpectVariant(set, 63, 0, 0, {0, u"k63", u'k'});
    // Asking for a key past the last one returns null, which callers have to check.
    EXPECT_EQ(set.Variant(64, 0, 0), nullptr);
}

TEST(LanguageSetTest, ALineLongerThan255BytesGoesOnAsTheNextKey) {
    // 300 bytes need two pieces, so the w's become keys 0 and 1 and q moves to key 2. The rest of
    // a long line is not dropped.
    const std::string longToken(300, 'w');
    LanguageSet set;
    set.LoadLanguageBytes(longToken + "\nq\n");
    ASSERT_EQ(set.keyCount(), 3);
    ExpectVariant(set, 1, 0, 0, {0, u"wwwww", u'w'});
    ExpectVariant(set, 2, 0, 0, {0, u"q", u'q'});
}

TEST(LanguageSetTest, BinaryJunkGivesWhatCanBeRead) {
    // The explicit length 12 is needed because the text contains a zero byte, at which a plain
    // literal would end. Byte 0x80 is read as U+20AC, as in Windows-1252, while 0xFF stays U+00FF.
    std::string junk("a\0b A\n\xFF\xFE\x01 \x80\n", 12);
    junk += std::string(1000, '\0');
    junk += "\n20000000 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2\n";
    LanguageSet set;
    set.LoadLanguageBytes(junk);
    EXPECT_GE(set.keyCount(), 2);
    // A zero byte ends the line's text.
    ExpectVariant(set, 0, 0, 0, {0, u"a", u'a'});
    ExpectVariant(set, 1, 0, 0, {0, u"\u00FF\u00FE\x01", 0xFF});
    ExpectVariant(set, 1, 0, 1, {0, u"\u20AC", 0x20AC});
    for (int32_t key = 0; key < set.keyCount(); ++key) {
        // Whatever the line held, a key has at least a normal and a shifted variant.
        EXPECT_GE(set.VariantCount(key), 2u);
    }
}

TEST(LanguageSetTest, FillLabelsGivesNoLabelToUndefinedKeys) {
    LanguageSet set;
    set.LoadLanguageBytes("a A 1 !\n10008\n");
    std::array<KeyRecord, 64> keys{};
    for (KeyRecord& key : keys) {
        // Presets a label so that a key left untouched would show up as "old".
        key.label = u"old";
    }
    keys[5].flags = 0x04;
    // Key 0 takes "!" from set 1 with Shift, and key 1 falls back to its only definition. Key 5
    // has no line, so its label becomes null, but its flags stay 0x04.
    set.FillLabels(1, 1, keys);
    EXPECT_EQ(platform::TextView(keys[0].label), u"!");
    EXPECT_EQ(platform::TextView(keys[1].label), u"\x08");
    EXPECT_EQ(keys[1].flags, 0x02u);
    EXPECT_EQ(keys[5].label, nullptr);
    EXPECT_EQ(keys[5].flags, 0x04u);
}

TEST(LanguageSetTest, UpTextIsTheShiftedCharacterOfCharacterKeysOnly) {
    LanguageSet set;
    set.LoadLanguageBytes("a A 1 !\n10008\n10101\n11001 EN\n20001\n");
    EXPECT_EQ(set.UpText(0, 0), u"A");
    EXPECT_EQ(set.UpText(0, 1), u"!");
    // Set 7 does not exist for this key, so the answer comes from set 0.
    EXPECT_EQ(set.UpText(0, 7), u"A");
    for (int32_t key = 1; key <= 4; ++key) {
        EXPECT_TRUE(set.UpText(key, 0).empty()) << key;
    }
}

TEST(LanguageSetTest, AFileThatCannotBeReadDefinesNoKey) {
    platform::Device device;
    device.MakeCurrent();
    ASSERT_TRUE(device.files().WriteFile(u"\\one.lang", "q Q\n"));
    LanguageSet set;
    EXPECT_EQ(set.LoadLanguage(u"\\one.lang"), 1);
    EXPECT_EQ(set.keyCount(), 1);
    // A failed load must not leave the earlier q key or its path behind.
    EXPECT_EQ(set.LoadLanguage(u"\\missing.lang"), 0);
    EXPECT_EQ(set.keyCount(), 0);
    EXPECT_TRUE(set.path().empty());
    ASSERT_TRUE(device.files().WriteFile(u"\\empty.lang", ""));
    // An empty file was read successfully, so the result is 1 even though it defines no key.
    EXPECT_EQ(set.LoadLanguage(u"\\empty.lang"), 1);
    EXPECT_EQ(set.keyCount(), 0);
}

// The keys read from a file are taken again while it stays as it is, and
// read anew once it changes.
TEST(LanguageSetTest, AChangedFileIsReadAgain) {
    platform::Device device;
    device.MakeCurrent();
    // Dates the file an hour back, so it does not look freshly written when it is loaded. The
    // assertion inside returns only from the lambda.
    const auto write = [&](const std::string& text) {
        ASSERT_TRUE(device.files().WriteFile(u"\\two.lang", text));
        std::filesystem::last_write_time(device.root() / "two.lang",
                                         std::filesystem::file_time_type::clock::now() -
                                             std::chrono::hours(1));
    };
    write("q Q\nw W\n");
    LanguageSet set;
    ASSERT_EQ(set.LoadLanguage(u"\\two.lang"), 1);
    EXPECT_EQ(set.keyCount(), 2);
    // After clearing, loading the unchanged file must bring back both keys.
    set.ClearLanguage();
    ASSERT_EQ(set.LoadLanguage(u"\\two.lang"), 1);
    EXPECT_EQ(set.keyCount(), 2);
    EXPECT_EQ(set.Variant(1, 0, 1)->Label(), u"W");
    // The new text differs in size too, 12 bytes against 8, and it is loaded without clearing
    // first.
    write("a A\nb B\nc C\n");
    ASSERT_EQ(set.LoadLanguage(u"\\two.lang"), 1);
    EXPECT_EQ(set.keyCount(), 3);
    EXPECT_EQ(set.Variant(1, 0, 1)->Label(), u"B");
}

TEST(LanguageSetTest, TheShippedUsLayout) {
    // Binary mode hands the line ends to the parser unchanged. If the file cannot be opened the
    // text stays empty, and the key count check stops the test.
    std::ifstream file(QUILLET_DATA_DIR "/languages/US.lang", std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    LanguageSet set;
    set.LoadLanguageBytes(bytes.str());
    ASSERT_EQ(set.keyCount(), 64);
    // Keys are addressed by position, so reordering lines in the layout breaks these checks.
    // Position 43 is also where KeySenderTest expects the control code of c.
    ExpectVariant(set, 43, 0, 0, {0, u"c", u'c'});
    ExpectVariant(set, 40, 0, 0, {0x02, u"\x10", 0x10});
    ExpectVariant(set, 59, 0, 0, {0x80, u"US", u'U'});
    ExpectVariant(set, 54, 0, 0, {0x04, u"\x04", 4});
    // Key 53 switches to set 1, the set in which key 17 carries the accented letter checked next.
    EXPECT_EQ(set.AlternateSet(53, 0), 1);
    ExpectVariant(set, 17, 1, 0, {0, u"\u00E9", 0xE9});
}

} // namespace
} // namespace quillet
