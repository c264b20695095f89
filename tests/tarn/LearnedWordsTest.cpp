// The learned words and their file: what is learned, the bound, and a file
// that is private, written whole or not at all, and ignored when damaged.
#include "tarn/LearnedWords.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tarn {
namespace {

namespace fs = std::filesystem;
using platform::Text;

// A fresh folder for one test, removed after it whatever happened.
class ScopedFolder {
  public:
    ScopedFolder() {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/learned-words-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~ScopedFolder() {
        // The overload with an error code does not report a failed removal by throwing, which from
        // a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    ScopedFolder(const ScopedFolder&) = delete;
    ScopedFolder& operator=(const ScopedFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // The mask drops the file type bits, so files and folders compare directly with 0600 and 0700.
    return info.st_mode & 0777;
}

// The leading dot tells temporary files from finished ones: learned-US.txt is not counted.
size_t Temporaries(const fs::path& folder) {
    size_t count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        count += entry.path().filename().string().starts_with(".learned-") ? 1 : 0;
    }
    return count;
}

TEST(LearnedWordsTest, OnlyRealWordsAreLearnedAndEachOnceWhateverItsCase) {
    struct Case {
        const char16_t* word;
        bool learnable;
    };
    // Digits alone are refused but may stand inside a word, as in b2b. Blanks and tabs are
    // refused, and so is half of a surrogate pair, while a whole pair is a learnable character.
    const Case cases[] = {{u"2027", false},     {u"0", false},      {u"b2b", true},
                          {u"", false},         {u"a b", false},    {u"tab\t", false},
                          {u"caf\u00E9", true}, {u"\xD83D", false}, {u"\xD83D\xDE00", true},
                          {u"x\xDE00", false}};
    for (const Case& c : cases) {
        LearnedWords words;
        EXPECT_EQ(words.Learn(c.word), c.learnable) << platform::ToUtf8(c.word);
        EXPECT_EQ(words.Size(), c.learnable ? 1u : 0u);
    }
    LearnedWords words;
    // The longest learnable word has 63 UTF-16 units.
    EXPECT_FALSE(words.Learn(Text(64, u'w')));
    EXPECT_TRUE(words.Learn(Text(63, u'w')));

    // The spelling with the fewest capitals stays; a name stays a name.
    for (const char16_t* word : {u"The", u"the", u"THE", u"Quillet", u"QUILLET"}) {
        words.Learn(word);
    }
    ASSERT_NE(words.Find(u"tHe"), nullptr);
    EXPECT_EQ(words.Find(u"tHe")->word, u"the");
    // The, the and THE count as one word used three times. The second replaces the spelling of the
    // first, and the third, with more capitals, does not replace it again.
    EXPECT_EQ(words.Find(u"the")->count, 3u);
    EXPECT_EQ(words.Find(u"quillet")->word, u"Quillet");
    // QUILLET was the last word learned, so its entry carries the current clock although its
    // spelling was not taken.
    EXPECT_EQ(words.Find(u"quillet")->lastUse, words.Clock());
}

TEST(LearnedWordsTest, PastTwentyThousandWordsTheLeastUsedAndOldestGo) {
    LearnedWords words;
    auto nth = [](size_t i) { return u"w" + platform::FromUtf8(std::to_string(i)); };
    // Fills the list exactly to the bound, each word used once and word 0 longest ago.
    for (size_t i = 0; i < LearnedWords::kMaxWords; ++i) {
        ASSERT_TRUE(words.Learn(nth(i)));
    }
    // Words 0 and 1 are used again: word 2 is now the least used and oldest.
    words.Learn(nth(0));
    words.Learn(nth(1));
    // This is one word too many. Words 0 and 1 now have a count of 2 and all others 1, so the
    // count picks the group and the oldest use within it picks word 2.
    words.Learn(u"fresh");
    EXPECT_EQ(words.Size(), LearnedWords::kMaxWords);
    EXPECT_EQ(words.Find(nth(2)), nullptr);
    EXPECT_NE(words.Find(nth(0)), nullptr);
    EXPECT_NE(words.Find(nth(3)), nullptr);
    EXPECT_NE(words.Find(u"fresh"), nullptr) << "a new word always gets in";
    // Even when every other word is used more often.
    for (size_t i = 0; i < LearnedWords::kMaxWords; ++i) {
        words.Learn(nth(i));
    }
    words.Learn(u"newer");
    EXPECT_NE(words.Find(u"newer"), nullptr);
    EXPECT_EQ(words.Size(), LearnedWords::kMaxWords);
}

TEST(LearnedWordsTest, TheFileIsPrivateAndReadsBackAsItWasWritten) {
    ScopedFolder home;
    const fs::path folder = home.path() / "quillet-desktop";
    LearnedWords words;
    for (const char16_t* word : {u"hello", u"world", u"hello", u"\u00FCber", u"Quillet"}) {
        words.Learn(word);
    }
    // The folder does not exist yet; Save has to create it, with the mode checked below.
    ASSERT_TRUE(words.Save(folder, "German"));
    const fs::path file = folder / "learned-German.txt";
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(Temporaries(folder), 0u);

    LearnedWords loaded;
    ASSERT_EQ(loaded.Load(folder, "German"), LearnedWords::LoadResult::Loaded);
    EXPECT_EQ(loaded.Serialize(), words.Serialize());
    // The clock is stored in the file and moves one step per learned word, repeats included: five
    // calls for four different words.
    EXPECT_EQ(loaded.Clock(), 5u);
    EXPECT_EQ(loaded.Find(u"HELLO")->count, 2u);
    EXPECT_EQ(loaded.Load(folder, "French"), LearnedWords::LoadResult::Missing);
    // A missing file must also clear the words loaded from the German file just before.
    EXPECT_EQ(loaded.Size(), 0u);
    // The language becomes part of the file name, so an empty one, one with a slash or dot that
    // could lead to another place, and one with a blank are refused by Load and Save alike.
    for (const char* language : {"", "../German", "a/b", ".", "de de"}) {
        EXPECT_EQ(loaded.Load(folder, language), LearnedWords::LoadResult::Refused) << language;
        EXPECT_FALSE(words.Save(folder, language)) << language;
    }
}

TEST(LearnedWordsTest, ADamagedFileIsIgnoredAndRebuiltAtTheNextSave) {
    // After the two header lines each line holds a count, the clock at the last use and the word.
    // With clock 9, "2 3 hello" is valid: used twice, last at 3. The cases below each break one
    // such rule.
    const std::string header = "quillet learned words 1\nclock 9\n";
    const std::string cases[] = {
        "",
        "garbage",
        "quillet learned words 1\n",
        "quillet learned words 2\nclock 9\n",
        "quillet learned words 1\nclock x\n",
        header + "2 3 hello",              // no line feed at the end
        header + "0 3 hello\n",            // a count of 0
        header + "2 10 hello\n",           // used after the clock
        header + "2 3 2027\n",             // digits only
        header + "2 3 hello world\n",      // a blank in the word
        header + "2 3 hello\n1 4 HELLO\n", // the same word twice
        header + "2 3 \xC3\n",             // not UTF-8
        header + "02 3 hello\n",           // a leading zero
        header + "2 3\n",
        header + "-2 3 hello\n",
        header + "2 3 " + std::string(64, 'w') + "\n",
    };
    for (const std::string& bytes : cases) {
        ScopedFolder folder;
        WriteFile(folder.path() / "learned-US.txt", bytes);
        LearnedWords words;
        // Learned ahead of Load, so that a size of 0 afterwards proves that a damaged file clears
        // the list too.
        words.Learn(u"before");
        EXPECT_EQ(words.Load(folder.path(), "US"), LearnedWords::LoadResult::Damaged) << bytes;
        EXPECT_EQ(words.Size(), 0u) << bytes;
        // The object stays usable after the damage: it learns again, and its save replaces the bad
        // file.
        words.Learn(u"after");
        ASSERT_TRUE(words.Save(folder.path(), "US"));
        LearnedWords rebuilt;
        EXPECT_EQ(rebuilt.Load(folder.path(), "US"), LearnedWords::LoadResult::Loaded) << bytes;
        EXPECT_NE(rebuilt.Find(u"after"), nullptr);
    }
    // One line more than the bound is damaged too.
    std::string tooMany = "quillet learned words 1\nclock 20001\n";
    // The loop runs to kMaxWords inclusive and so writes 20001 lines. Each line and the header are
    // valid in themselves, which leaves the number of lines as the only reason to refuse.
    for (size_t i = 0; i <= LearnedWords::kMaxWords; ++i) {
        tooMany += "1 1 w" + std::to_string(i) + "\n";
    }
    EXPECT_FALSE(LearnedWords::Parse(tooMany).has_value());
    // The counterpart to the cases above: with the same header and sound lines the text is
    // accepted.
    EXPECT_TRUE(LearnedWords::Parse(header + "2 3 hello\n1 9 world\n").has_value());
}

// A save killed at any moment leaves the old file or the new one, never a
// part of either; the temporary file a killed save leaves goes at the next.
TEST(LearnedWordsTest, ASaveKilledAtAnyMomentLeavesAWholeFile) {
    ScopedFolder folder;
    LearnedWords first;
    first.Learn(u"start");
    // Puts a whole file in place first, so that Load finds one even if a child is killed before
    // its first save is done.
    ASSERT_TRUE(first.Save(folder.path(), "US"));
    for (int round = 0; round < 20; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            LearnedWords words;
            for (int i = 0;; ++i) {
                // The remainder keeps the child to 3000 different words, so the file grows at
                // first and then keeps its number of lines.
                words.Learn(u"word" + platform::FromUtf8(std::to_string(i % 3000)));
                // After a failed save the child leaves through _exit, which runs no destructors;
                // otherwise its copy of ScopedFolder would remove the folder the parent still
                // needs.
                if (!words.Save(folder.path(), "US")) {
                    ::_exit(3);
                }
            }
        }
        // The wait grows from 2 ms to 30.5 ms over the rounds, so that the kill meets the child at
        // different points of its saving.
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + 1500 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Only a death by signal counts. A child whose save failed exits with 3 and is caught
        // here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself";
        LearnedWords loaded;
        EXPECT_EQ(loaded.Load(folder.path(), "US"), LearnedWords::LoadResult::Loaded) << "round " << round;
        // More than one would mean that a save does not clear away what an earlier killed one
        // left.
        EXPECT_LE(Temporaries(folder.path()), 1u);
    }
    ASSERT_TRUE(first.Save(folder.path(), "US"));
    EXPECT_EQ(Temporaries(folder.path()), 0u);
}

} // namespace
} // namespace tarn
