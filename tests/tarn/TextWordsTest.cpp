// Counting the words of a running text for a word list.
#include "TextWords.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace wordlist {
namespace {

TEST(TextWordsTest, WordsAreRunsOfLettersMostFrequentFirst) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> words;
    };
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

} // namespace
} // namespace wordlist
