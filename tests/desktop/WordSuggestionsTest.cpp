// The desktop keyboard's word suggestions: the list each panel language
// takes, the words offered and learned as the panel types, what a private
// field or the setting turned off keeps from being learned, taking a
// suggestion, and forgetting.
#include "desktop/WordSuggestions.h"

#include "desktop/WordStrip.h"
#include "platform/Messages.h"
#include "tests/device/ScopedFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using desktop::WordStrip;
using desktop::WordSuggestions;
using platform::Text;

TEST(WordSuggestionsTest, EachLanguageFindsItsList) {
    const struct {
        const char* language;
        const char* file; // null: none
    } cases[] = {
        {"US", "tarn/english.dic"},
        {"us", "tarn/english.dic"},
        {"gb-dvorak", "tarn/english.dic"},
        {"French", "words/french.dic"},
        {"fr-bepo", "words/french.dic"},
        {"German", "words/german.dic"},
        {"ch", "words/german.dic"},
        {"Spanish", "words/spanish.dic"},
        {"latam", "words/spanish.dic"},
        {"Vietnamese", "words/vietnamese.dic"},
        {"vn-fr", "words/vietnamese.dic"},
        {"ru", nullptr},
        {"", nullptr},
        {"usa", nullptr},
    };
    for (const auto& c : cases) {
        const auto list = WordSuggestions::ListOf(c.language);
        EXPECT_EQ(list ? std::string(list->file) : std::string("none"), c.file ? c.file : "none")
            << c.language;
    }
    // Every list named is shipped and holds words.
    for (const char* language : {"US", "French", "German", "Spanish", "Vietnamese"}) {
        WordSuggestions words(QUILLET_SOURCE_DIR "/data", "");
        words.SetLanguage(language);
        EXPECT_GT(words.shipped().Count(), 5000) << language;
    }
}

// Writes a word list in the shipped format: UTF-16 little-endian, CR LF.
void WriteList(const std::filesystem::path& file, const std::vector<std::u16string>& words) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    for (const std::u16string& word : words) {
        for (char16_t c : word + u"\r\n") {
            out.put(static_cast<char>(c & 0xFF));
            out.put(static_cast<char>(c >> 8));
        }
    }
}

class WordStripTest : public ::testing::Test {
  protected:
    WordStripTest() {
        WriteList(folder_.path() / "data/tarn/english.dic", {u"the", u"there", u"them", u"then"});
        WriteList(folder_.path() / "data/words/french.dic", {u"thé", u"théâtre"});
        words_.SetLanguage("US");
    }

    void Type(std::u16string_view text) {
        for (char16_t c : text) {
            strip_.Follow(platform::msg::Char, c);
        }
    }
    std::filesystem::path Learned(const char* name) const {
        return folder_.path() / "learned" / (std::string("learned-") + name + ".txt");
    }

    quillet::testing::ScopedFolder folder_{"quillet-word-strip-"};
    WordSuggestions words_{folder_.path() / "data", folder_.path() / "learned"};
    WordStrip strip_{words_, 240, 20};
};

TEST_F(WordStripTest, OffersWhatBeginsTheWordAndLearnsWhatIsFinished) {
    Type(u"th");
    EXPECT_EQ(strip_.offered(), (std::vector<Text>{u"the", u"there", u"them"}));
    EXPECT_TRUE(strip_.NeedsDrawing());
    Type(u"ing thing ");
    // Finished twice, it comes first.
    Type(u"th");
    EXPECT_EQ(strip_.offered(), (std::vector<Text>{u"thing", u"the", u"there"}));
    // Taking one finishes it: the rest is typed by the backend.
    const std::optional<WordStrip::Taken> taken = strip_.Take(0);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->typed, u"th");
    EXPECT_EQ(taken->word, u"thing");
    EXPECT_EQ(words_.learned().Find(u"thing")->count, 3U);
    EXPECT_TRUE(strip_.offered().empty());
    EXPECT_FALSE(strip_.Take(0));
    // Digits alone are never learned.
    Type(u"2027 ");
    EXPECT_EQ(words_.learned().Find(u"2027"), nullptr);
    // Written when the keyboard is idle, not at every word.
    EXPECT_FALSE(std::filesystem::exists(Learned("english")));
    words_.SaveIfChanged();
    EXPECT_TRUE(std::filesystem::exists(Learned("english")));
}

TEST_F(WordStripTest, NothingIsLearnedInAPrivateFieldOrWhenOff) {
    strip_.SetPrivateField(true);
    Type(u"secret secret th");
    EXPECT_EQ(words_.learned().Size(), 0U);
    // Suggestions still show there; taking one learns nothing either.
    ASSERT_TRUE(strip_.Take(0));
    EXPECT_EQ(words_.learned().Size(), 0U);
    strip_.SetPrivateField(false);
    strip_.SetOn(false);
    Type(u"plain th");
    EXPECT_TRUE(strip_.offered().empty());
    EXPECT_EQ(words_.learned().Size(), 0U);
    strip_.SetOn(true);
    EXPECT_EQ(strip_.offered().size(), 3U);
}

TEST_F(WordStripTest, TheListAndTheLearnedWordsFollowTheLanguage) {
    Type(u"thing ");
    words_.SetLanguage("fr-bepo");
    // What was learned in English is saved on the way.
    EXPECT_TRUE(std::filesystem::exists(Learned("english")));
    Type(u"th");
    EXPECT_EQ(strip_.offered(), (std::vector<Text>{u"thé", u"théâtre"}));
    Type(u"on thon ");
    words_.SetLanguage("ru");
    Type(u"да да ");
    words_.SaveIfChanged();
    EXPECT_TRUE(std::filesystem::exists(Learned("french")));
    EXPECT_TRUE(std::filesystem::exists(Learned("ru")));
    words_.SetLanguage("US");
    EXPECT_EQ(words_.learned().Find(u"thing")->count, 1U);
    EXPECT_EQ(words_.learned().Find(u"thon"), nullptr);
    // When no panel names a language the last one stays, learning on.
    words_.SetLanguage("");
    Type(u"thing ");
    EXPECT_EQ(words_.learned().Find(u"thing")->count, 2U);
    words_.SaveIfChanged();
    EXPECT_FALSE(std::filesystem::exists(Learned("")));
    // Before any language nothing is learned.
    WordSuggestions fresh(folder_.path() / "data", folder_.path() / "learned");
    EXPECT_FALSE(fresh.Learn(u"word"));
}

TEST_F(WordStripTest, ForgettingDeletesEveryLanguagesWordsAndNothingElse) {
    Type(u"thing ");
    words_.SetLanguage("French");
    Type(u"thon ");
    words_.SaveIfChanged();
    std::ofstream(folder_.path() / "learned" / "preferences.ini") << "kept";
    std::ofstream(folder_.path() / "learned" / ".learned-french.txt.abcdef") << "left by a killed save";
    words_.Forget();
    EXPECT_EQ(words_.learned().Size(), 0U);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path() / "learned")) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"preferences.ini"});
    // Nothing held comes back at the next save.
    words_.SaveIfChanged();
    EXPECT_FALSE(std::filesystem::exists(Learned("french")));
    // A folder that was never made has nothing to forget.
    std::string error;
    EXPECT_TRUE(WordSuggestions::DeleteLearnedFiles(folder_.path() / "never", error)) << error;
}

} // namespace
