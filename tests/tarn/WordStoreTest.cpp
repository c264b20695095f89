/*
 * Checks how a word list in UTF-16 little-endian bytes becomes a store of words, and which word
 * that store offers for a typed prefix. Small lists go straight through Parse or Append; the
 * others are put on a test device and read with Load by their device path. File order matters
 * throughout, because Complete offers the first match and the shipped lists are expected to have
 * common words in front. The shipped lists are also held against the project's block list.
 */
#include "tarn/WordStore.h"

#include "BlockList.h"
#include "TarnTestDevice.h"
#include "tarn/DeviceFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tarn {
namespace {

using platform::Text;
using testing::Utf16Bytes;

// Lists the store's words by index, so that a whole store can be compared at once. WordAt gives an
// empty optional outside 0 to Count() - 1, so the loop bound is what makes the dereference valid.
std::vector<Text> Words(const WordStore& store) {
    std::vector<Text> words;
    words.reserve(static_cast<std::size_t>(store.Count()));
    for (int32_t i = 0; i < store.Count(); ++i) {
        words.emplace_back(*store.WordAt(i));
    }
    return words;
}

TEST(WordStoreTest, LinesBecomeWordsInFileOrder) {
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<Text> words;
    };
    // The longest word is 63 characters. A line of 64 is dropped rather than cut, and so is the
    // 500-character one that ends the text without a line end. The row with a zero passes its
    // length, 7, because a Text built from the bare literal would stop at the zero.
    const Case cases[] = {
        {"plain", u"the\r\nthere\r\nx\r\n", {u"the", u"there", u"x"}},
        {"empty lines are dropped", u"\r\nab\r\n\r\n\r\ncd\r\n", {u"ab", u"cd"}},
        {"a byte-order mark is skipped", u"\xFEFFone\r\ntwo\r\n", {u"one", u"two"}},
        {"a last line without its end is kept", u"one\r\ntwo", {u"one", u"two"}},
        {"a line feed alone ends a line", u"one\ntwo\n", {u"one", u"two"}},
        {"sixty-three characters fit", Text(63, u'w') + u"\r\nok\r\n", {Text(63, u'w'), u"ok"}},
        {"a longer line is dropped whole", Text(64, u'w') + u"\r\nok\r\n" + Text(500, u'v'), {u"ok"}},
        {"a zero ends the word", Text(u"ab\0cd\r\n", 7), {u"ab"}},
    };
    for (const Case& c : cases) {
        WordStore store;
        store.Parse(Utf16Bytes(c.text));
        EXPECT_EQ(Words(store), c.words) << c.name;
    }
    WordStore odd;
    // The added byte is half a UTF-16 unit. It must be ignored without spoiling cd, the last word,
    // which has no line end either.
    odd.Parse(Utf16Bytes(u"ab\r\ncd") + "\x01");
    EXPECT_EQ(Words(odd), (std::vector<Text>{u"ab", u"cd"}));
}

TEST(WordStoreTest, BlocksOfTwoThousandFortyEightHoldAtMostTheirLimit) {
    WordStore store;
    // Each word carries its own index, so a word filed in the wrong place shows up in the lookups
    // below.
    for (int32_t i = 0; i < WordStore::kMaxWords; ++i) {
        ASSERT_TRUE(store.Append(u"w" + platform::FromUtf8(std::to_string(i))));
    }
    EXPECT_FALSE(store.Append(u"more"));
    EXPECT_EQ(store.Count(), WordStore::kMaxWords);
    // Index 2047 is the last of the first block and 2048 the first of the second, where a wrong
    // split into block and offset would show.
    EXPECT_EQ(*store.WordAt(2047), u"w2047");
    EXPECT_EQ(*store.WordAt(2048), u"w2048");
    EXPECT_EQ(*store.WordAt(WordStore::kMaxWords - 1), u"w262143");
    EXPECT_FALSE(store.WordAt(WordStore::kMaxWords).has_value());
    EXPECT_FALSE(store.WordAt(-1).has_value());
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
}

TEST(WordStoreTest, CompleteTakesTheFirstLongerWordAndFollowsTheCaseOfThePrefix) {
    WordStore store;
    store.Parse(Utf16Bytes(u"the\r\nthere\r\nthat\r\nWorld\r\n\x00E9t\x00E9\r\n"));
    struct Case {
        const char16_t* prefix;
        const char16_t* completion;
    };
    // A match must be longer than the prefix, so "the" skips itself and gives there, and "there"
    // gives nothing. Matching ignores case. A prefix of two or more capitals turns the whole word
    // into capitals (WO gives WORLD); otherwise the list's spelling stands, so Th gives the and
    // wor gives World.
    for (const Case& c :
         {Case{u"th", u"the"}, Case{u"the", u"there"}, Case{u"TH", u"THE"}, Case{u"Th", u"the"},
          Case{u"tha", u"that"}, Case{u"wor", u"World"}, Case{u"WO", u"WORLD"}, Case{u"there", u""},
          Case{u"x", u""}, Case{u"", u""}, Case{u"\x00E9", u"\x00E9t\x00E9"}}) {
        EXPECT_EQ(store.Complete(c.prefix), Text(c.completion)) << platform::ToUtf8(c.prefix);
    }
}

TEST(WordStoreTest, LoadReadsTheDeviceFileOrLeavesTheStoreEmpty) {
    testing::TarnDevice device;
    device.WriteHostFile("w.dic", Utf16Bytes(u"alpha\r\nbeta\r\n"));
    WordStore store;
    store.Load(u"\\w.dic");
    EXPECT_EQ(store.Count(), 2);
    EXPECT_EQ(store.path(), u"\\w.dic");
    // A failed load must also drop the two words read before, not keep the old list.
    store.Load(u"\\missing.dic");
    EXPECT_EQ(store.Count(), 0);
}

TEST(WordStoreTest, LoadTakesAnyRegularFileWithinTheWordListLimitAndNothingElse) {
    testing::TarnDevice device;
    // 17 MiB of "abcdefg" lines: past the default read limit, within the
    // word list's; the store keeps its first 262,144 words.
    std::string large;
    const std::string line = Utf16Bytes(u"abcdefg\r\n");
    // Each line is 9 UTF-16 units or 18 bytes, so 17 MiB takes about 990,000 lines, far more than
    // the store can hold.
    while (large.size() < (size_t{17} << 20)) {
        large += line;
    }
    device.WriteHostFile("large.dic", large);
    device.WriteHostFile("huge.dic", std::string(file_limit::WordList + 2, 'a'));
    device.WriteHostFile("real.dic", Utf16Bytes(u"alpha\r\n"));
    // The link points to a file that loads one word under its own name, so a count of 0 shows that
    // the link itself is refused.
    std::filesystem::create_symlink(device.device().root() / "real.dic", device.device().root() / "link.dic");
    std::filesystem::create_directories(device.device().root() / "folder.dic");
    struct Case {
        const char16_t* path;
        int32_t count;
    };
    for (const Case& c : {Case{u"\\large.dic", WordStore::kMaxWords}, Case{u"\\huge.dic", 0},
                          Case{u"\\link.dic", 0}, Case{u"\\folder.dic", 0}, Case{u"\\real.dic", 1}}) {
        WordStore store;
        store.Load(c.path);
        EXPECT_EQ(store.Count(), c.count) << platform::ToUtf8(c.path);
    }
}

TEST(WordStoreTest, TheShippedEnglishListHasFiftyThousandWordsMostFrequentFirst) {
    testing::TarnDevice device;
    ASSERT_TRUE(
        device.device().files().ImportHostFile(QUILLET_DATA_DIR "/tarn/english.dic", u"\\english.dic"));
    WordStore store;
    store.Load(u"\\english.dic");
    // For the prefixes below, the position in the list decides: "do" is no longer than itself and
    // is passed over, and don't must come before any other word that begins with it.
    EXPECT_GE(store.Count(), 50000);
    EXPECT_EQ(store.Complete(u"th"), u"the");
    EXPECT_EQ(store.Complete(u"wh"), u"What");
    EXPECT_EQ(store.Complete(u"do"), u"don't");
}

TEST(WordStoreTest, TheShippedEnglishListOffersNoBlockedWordAndHasTheCommonContractions) {
    std::ifstream file(QUILLET_BLOCK_LIST);
    std::stringstream text;
    text << file.rdbuf();
    const wordlist::BlockList blocked = wordlist::BlockList::Parse(text.str());
    // If the block list could not be read, the loop over the shipped words might pass without
    // testing anything. These words prove first that the list is filled, and a miss ends the test.
    for (const char* word :
         {"fuck", "Fucking", "shit", "bitch", "dick", "cunt", "nigger", "faggot", "retarded"}) {
        ASSERT_TRUE(blocked.Blocks(word)) << word << ": the block list is not the project's";
    }
    // Words such as dictionary and retail begin like blocked ones but must pass, so a shared
    // beginning is not enough to block.
    for (const char* word : {"assume", "bite", "dictionary", "cunning", "fun", "retail", "ship"}) {
        EXPECT_FALSE(blocked.Blocks(word)) << word;
    }

    testing::TarnDevice device;
    ASSERT_TRUE(
        device.device().files().ImportHostFile(QUILLET_DATA_DIR "/tarn/english.dic", u"\\english.dic"));
    WordStore store;
    store.Load(u"\\english.dic");
    for (int32_t i = 0; i < store.Count(); ++i) {
        EXPECT_FALSE(blocked.Blocks(platform::ToUtf8(*store.WordAt(i))))
            << platform::ToUtf8(*store.WordAt(i));
    }
    struct Case {
        const char16_t* typed;
        const char16_t* offered;
    };
    const Case cases[] = {{u"i'", u"I'm"},     {u"it'", u"it's"},    {u"can'", u"can't"},
                          {u"won'", u"won't"}, {u"you'", u"you're"}, {u"that'", u"that's"},
                          {u"let'", u"let's"}, {u"i'l", u"I'll"},    {u"i'v", u"I've"},
                          {u"don'", u"don't"}};
    for (const Case& c : cases) {
        EXPECT_EQ(store.Complete(c.typed), Text(c.offered)) << platform::ToUtf8(c.typed);
    }
}

// The lists of other languages, counted from texts: each loads, offers no
// blocked word, and has its most common words first.
TEST(WordStoreTest, TheOtherLanguagesListsHaveTheirCommonWordsFirst) {
    std::ifstream file(QUILLET_BLOCK_LIST);
    std::stringstream text;
    text << file.rdbuf();
    const wordlist::BlockList blocked = wordlist::BlockList::Parse(text.str());
    struct Case {
        const char* file;
        std::vector<const char16_t*> firstWords; // among the first twenty
        std::vector<const char16_t*> words;      // somewhere
    };
    const Case cases[] = {
        {"french.dic", {u"de", u"la", u"et", u"les"}, {u"\u00E9t\u00E9", u"aujourd'hui", u"fran\u00E7ais"}},
        {"german.dic", {u"die", u"der", u"und", u"nicht"}, {u"f\u00FCr", u"\u00FCber", u"Stra\u00DFe"}},
        {"spanish.dic", {u"de", u"la", u"que", u"el"}, {u"se\u00F1ores", u"art\u00EDculo", u"tambi\u00E9n"}},
    };
    testing::TarnDevice device;
    // The rounds share one device and one path, so each import has to replace the list of the
    // round before.
    for (const Case& c : cases) {
        ASSERT_TRUE(device.device().files().ImportHostFile(std::string(QUILLET_DATA_DIR "/words/") + c.file,
                                                           u"\\list.dic"));
        WordStore store;
        store.Load(u"\\list.dic");
        EXPECT_GE(store.Count(), 10000) << c.file;
        const std::vector<Text> words = Words(store);
        for (const char16_t* word : c.firstWords) {
            // A missing word gives end(), whose distance is the full word count, so with a list of
            // 10,000 words it fails the limit of 20 just as a word too far back does.
            const auto at = std::find(words.begin(), words.end(), Text(word));
            EXPECT_LT(at - words.begin(), 20) << c.file << " " << platform::ToUtf8(word);
        }
        for (const char16_t* word : c.words) {
            EXPECT_NE(std::find(words.begin(), words.end(), Text(word)), words.end())
                << c.file << " " << platform::ToUtf8(word);
        }
        for (const Text& word : words) {
            EXPECT_FALSE(blocked.Blocks(platform::ToUtf8(word))) << c.file << " " << platform::ToUtf8(word);
        }
    }
}

} // namespace
} // namespace tarn
