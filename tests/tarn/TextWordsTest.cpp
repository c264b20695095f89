// Counting the words of a running text for a word list.
#include "TextWords.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace wordlist {
namespace {

// Words with equal counts keep the order of first use: un and deux both occur twice, and un comes
// first because it opens the text.
TEST(TextWordsTest, WordsAreRunsOfLettersMostFrequentFirst) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> words;
    };
    // Spellings that differ only in case count as one word, and the lower-case one wins if it
    // occurs: Der and der give der, while Hund is never seen small and keeps its capital. A curly
    // apostrophe comes out as a plain one. Length is counted in letters, not bytes, so "à" is
    // dropped although UTF-8 spends two bytes on it. Some literals are split because a hex escape
    // would swallow a following letter such as the a of avis.
    const Case cases[] = {
        {"counted, then in order of first use", "un deux deux trois trois trois un", {"trois", "un", "deux"}},
        {"a sentence start is the same word; a noun keeps its capital",
         "Der Hund. der Hund",
         {"der", "Hund"}},
        {"a name keeps its capital", "Paris est loin de Paris", {"Paris", "est", "loin", "de"}},
        {"an apostrophe between letters joins",
         "aujourd'hui l\xE2\x80\x99"
         "avis 'cit\xC3\xA9' l'",
         {"aujourd'hui", "l'avis", "cit\xC3\xA9"}},
        {"hyphens, digits and signs separate",
         "peut-\xC3\xAAtre 12ab x3y a.b",
         {"peut", "\xC3\xAAtre", "ab"}},
        {"one letter is no word", "a y \xC3\xA0 ou", {"ou"}},
        {"letters of every script",
         "se\xC3\xB1or \xC4\x91\xC6\xB0\xE1\xBB\x9Dng",
         {"se\xC3\xB1or", "\xC4\x91\xC6\xB0\xE1\xBB\x9Dng"}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WordsByFrequency(c.text), c.words) << c.name;
    }
}

// The counted words a dictionary knows, in their order, then its others.
TEST(TextWordsTest, KnownWordsComeFirstThenTheDictionarysOthers) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        const char* dictionary;
        std::vector<std::string> kept;
    };
    // The first dictionary line is a count, and a suffix such as /AB is cut from its word. In the
    // first row debian and package are unknown and go, the two known words keep their own order,
    // and the dictionary's remaining words follow in its order.
    const Case cases[] = {
        {"unknown words go, the rest follow",
         {"debian",
          "c\xC3\xA1"
          "c",
          "g\xC3\xB3i", "package"},
         "4\nb\xE1\xBA\xA1n\ng\xC3\xB3i/AB\nc\xC3\xA1"
         "c\nc\xE1\xBB\xA7"
         "a\n",
         {"c\xC3\xA1"
          "c",
          "g\xC3\xB3i", "b\xE1\xBA\xA1n",
          "c\xE1\xBB\xA7"
          "a"}},
        // "Đà" and "đà" are one word: the text's spelling is kept.
        {"without regard to case, of every script",
         {"\xC4\x91\xC3\xA0", "Hu\xE1\xBA\xBF"},
         "2\r\nHu\xE1\xBA\xBF\r\n\xC4\x90\xC3\xA0\r\n\r\n",
         {"\xC4\x91\xC3\xA0", "Hu\xE1\xBA\xBF"}},
        {"the count line is no word", {"3"}, "3\nba\n", {"ba"}},
        {"an empty dictionary keeps nothing", {"one"}, "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KnownWordsFirst(c.words, c.dictionary), c.kept) << c.name;
    }
}

} // namespace
} // namespace wordlist
