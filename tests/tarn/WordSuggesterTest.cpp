// Suggestions: the shipped order, with the words the user uses often and
// lately first, in the case of what was typed.
#include "tarn/WordSuggester.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarn {
namespace {

using platform::Text;

// The shipped list: most frequent first.
WordStore Shipped() {
    WordStore store;
    for (const char16_t* word :
         {u"the", u"there", u"then", u"they", u"this", u"that", u"thanks", u"Thomas"}) {
        store.Append(word);
    }
    return store;
}

TEST(WordSuggesterTest, LearnedWordsRankByUseAndRecencyBeforeTheShippedOrder) {
    struct Case {
        const char* name;
        std::vector<const char16_t*> typedWords; // learned in this order
        const char16_t* prefix;
        std::vector<const char16_t*> offered;
    };
    const std::vector<const char16_t*> often(5, u"thanks");
    const Case cases[] = {
        {"the shipped order alone", {}, u"th", {u"the", u"there", u"then"}},
        {"a word used twice comes first", {u"thanks", u"thanks"}, u"th", {u"thanks", u"the", u"there"}},
        {"a word used once keeps its place", {u"thanks"}, u"th", {u"the", u"there", u"then"}},
        {"a new word used once follows the list", {u"thx"}, u"thx", {}},
        {"more uses rank higher",
         {u"this", u"this", u"that", u"that", u"that"},
         u"th",
         {u"that", u"this", u"the"}},
        {"equal uses: the later ranks higher",
         {u"this", u"this", u"that", u"that"},
         u"th",
         {u"that", u"this", u"the"}},
        // Three uses long ago weigh less than two uses just now.
        {"recency outweighs old uses",
         [] {
             std::vector<const char16_t*> words(3, u"this");
             words.insert(words.end(), 600, u"other");
             words.insert(words.end(), 2, u"thanks");
             return words;
         }(),
         u"th",
         {u"thanks", u"this", u"the"}},
        {"the prefix narrows", {u"thanks", u"thanks"}, u"the", {u"there", u"then", u"they"}},
        {"a word equal to the prefix is not offered", {u"than", u"than"}, u"than", {u"thanks"}},
        {"learned words not in the list", {u"quillet", u"quillet"}, u"qu", {u"quillet"}},
        {"one word whatever its case", {u"The", u"the", u"THE"}, u"th", {u"the", u"there", u"then"}},
    };
    const WordStore shipped = Shipped();
    for (const Case& c : cases) {
        LearnedWords learned;
        for (const char16_t* word : c.typedWords) {
            learned.Learn(word);
        }
        std::vector<Text> expected(c.offered.begin(), c.offered.end());
        EXPECT_EQ(Suggest(shipped, learned, c.prefix), expected) << c.name;
    }
}

TEST(WordSuggesterTest, SuggestionsFollowTheCaseOfThePrefix) {
    LearnedWords learned;
    learned.Learn(u"quillet");
    learned.Learn(u"quillet");
    struct Case {
        const char16_t* prefix;
        std::vector<const char16_t*> offered;
    };
    const Case cases[] = {
        {u"Th", {u"The", u"There", u"Then"}},
        {u"TH", {u"THE", u"THERE", u"THEN"}},
        {u"tHo", {u"Thomas"}},
        {u"Qu", {u"Quillet"}},
        {u"T", {u"The", u"There", u"Then"}},
    };
    const WordStore shipped = Shipped();
    for (const Case& c : cases) {
        std::vector<Text> expected(c.offered.begin(), c.offered.end());
        EXPECT_EQ(Suggest(shipped, learned, c.prefix), expected) << platform::ToUtf8(c.prefix);
    }
    EXPECT_EQ(Suggest(shipped, learned, u"th", 1), std::vector<Text>{u"the"});
    EXPECT_TRUE(Suggest(shipped, learned, u"").empty());
}

} // namespace
} // namespace tarn
