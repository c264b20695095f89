/*
 * Runs CachedSkinPictures on a tiny skin in a temporary folder and checks when pictures are drawn,
 * reused or repaired. The fixture writes the source files, and Cached is the one way into the
 * cache; its result carries an error, the entry's folder and whether this call made the pictures.
 * Tests change the sources or the entry on disk between two calls and then compare the made flag
 * and the PNG bytes. The fonts are read from a fixed system folder, so the DejaVu fonts have to be
 * installed there.
 */
#include "SkinPictureCache.h"

#include "Canvas.h"
#include "platform/HostFile.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace skingen {
namespace {

namespace fs = std::filesystem;

const fs::path kFonts = "/usr/share/fonts/truetype/dejavu";

// A skin of one face, one strip of a shape and a text, and an included part.
constexpr const char* kDescription = "name tiny\n"
                                     "font DejaVuSansCondensed-Bold.ttf\n"
                                     "paint bg 10 20 30\n"
                                     "paint ink 250 250 250\n"
                                     "include tones.skin\n"
                                     "face Btn_Alphabet alpha 18 17 key bg\n"
                                     "strip Alpha_Letters letters 18 17 ink bg : shift \"Ab\"\n";
// The face line of kDescription names the tone key, and that tone names the paint top, so an edit
// here reaches tiny_alpha.png through the include.
constexpr const char* kTones = "paint top 200 210 220\n"
                               "paint bottom 150 160 170\n"
                               "paint edge 40 50 60\n"
                               "tone key top bottom edge bottom top\n";

class SkinPictureCacheTest : public testing::Test {
  protected:
    // The process id and the test's name keep tests that run side by side apart. Removing a
    // leftover folder first means that the first Cached call of a test finds no entry.
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("skin-cache-" + std::to_string(getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "source");
        Write(root_ / "source" / "tiny.skin", kDescription);
        Write(root_ / "source" / "tones.skin", kTones);
    }
    // Runs after a failed ASSERT as well, so a broken test leaves no folder behind.
    void TearDown() override { fs::remove_all(root_); }

    static void Write(const fs::path& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the next Cached call reads it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    // An unreadable file gives a marker text in place of a failure here, so it shows up as a
    // mismatch when compared with real picture bytes.
    static std::string Read(const fs::path& path) {
        return platform::ReadHostFileBytes(path, 1 << 26).value_or("<unreadable>");
    }
    CachedPictures Cached(double factor) {
        return CachedSkinPictures(root_ / "cache", root_ / "source" / "tiny.skin", kFonts, factor);
    }

    fs::path root_;
};

TEST_F(SkinPictureCacheTest, MadeOnceThenKeptAtTheSameSize) {
    const CachedPictures first = Cached(3);
    ASSERT_TRUE(first.error.empty()) << first.error;
    EXPECT_TRUE(first.made);
    const std::string face = Read(first.folder / "tiny_alpha.png");
    const CachedPictures again = Cached(3);
    ASSERT_TRUE(again.error.empty()) << again.error;
    EXPECT_FALSE(again.made);
    EXPECT_EQ(again.folder, first.folder);
    EXPECT_EQ(Read(again.folder / "tiny_alpha.png"), face);
    // Nothing of the making is left beside the entry.
    int entries = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(root_ / "cache")) {
        // rfind with position 0 looks at the first character only: "tiny@2" gives npos, while a
        // name starting with a dot gives 0 and fails.
        EXPECT_EQ(entry.path().filename().string().rfind('.', 0), std::string::npos) << entry.path();
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// The pictures are drawn at the factor: a face of half-width 18 and height
// 17 is two halves of 18 x 17 design pixels, a strip of two frames of
// 18 x 17 twice that.
TEST_F(SkinPictureCacheTest, OtherSizesAreEntriesOfTheirOwn) {
    for (const double factor : {1.5, 3.0, 4.5}) {
        SCOPED_TRACE(factor);
        const CachedPictures cached = Cached(factor);
        ASSERT_TRUE(cached.error.empty()) << cached.error;
        EXPECT_TRUE(cached.made);
        const std::string png = Read(cached.folder / "tiny_alpha.png");
        // In a PNG the signature takes 8 bytes and the length and type of the header chunk 8 more,
        // so the width stands at byte 16 and the height at byte 20. Both need 24 bytes to be
        // there.
        ASSERT_GE(png.size(), 24U);
        // Each byte goes through unsigned char first; where char is signed, a byte of 0x80 or more
        // would otherwise widen to a value with all its upper bits set.
        auto be32 = [&](size_t at) {
            return (static_cast<uint32_t>(static_cast<unsigned char>(png[at])) << 24) |
                   (static_cast<uint32_t>(static_cast<unsigned char>(png[at + 1])) << 16) |
                   (static_cast<uint32_t>(static_cast<unsigned char>(png[at + 2])) << 8) |
                   static_cast<uint32_t>(static_cast<unsigned char>(png[at + 3]));
        };
        // One half is scaled and then doubled, so any rounding happens per half and not on the
        // full width of 36.
        EXPECT_EQ(be32(16), static_cast<uint32_t>(2 * ScaledPixels(18, factor)));
        EXPECT_EQ(be32(20), static_cast<uint32_t>(ScaledPixels(17, factor)));
    }
    // Each size kept its own: none is made again.
    for (const double factor : {1.5, 3.0, 4.5}) {
        // Asked only after all three sizes exist, so this also shows that making a later size does
        // not push out an earlier one.
        EXPECT_FALSE(Cached(factor).made) << factor;
    }
}

// The edits build on each other, since each one is written over the sources the last one left. The
// unused paint and the added comment line change nothing that is drawn, yet they must cause a new
// making: the text of the files counts, not its effect.
TEST_F(SkinPictureCacheTest, StaleWhenTheDescriptionOrAnIncludeChanges) {
    const std::string before = Read(Cached(2).folder / "tiny_alpha.png");
    struct Edit {
        const char* file;
        std::string text;
    };
    const Edit edits[] = {
        {"tones.skin", std::string(kTones) + "paint spare 1 2 3\n"},
        {"tones.skin", "paint top 90 10 10\npaint bottom 150 160 170\npaint edge 40 50 60\n"
                       "tone key top bottom edge bottom top\n"},
        {"tiny.skin", std::string(kDescription) + "# a comment\n"},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.text);
        Write(root_ / "source" / edit.file, edit.text);
        const CachedPictures cached = Cached(2);
        ASSERT_TRUE(cached.error.empty()) << cached.error;
        EXPECT_TRUE(cached.made);
        // A second call without an edit shows that the remade entry is accepted as current.
        EXPECT_FALSE(Cached(2).made);
    }
    // The top paint changed: the face was drawn anew in it.
    EXPECT_NE(Read(Cached(2).folder / "tiny_alpha.png"), before);
}

// All damages hit the same entry in turn. The Cached call in each round repairs it, so the next
// damage starts from a whole entry again.
TEST_F(SkinPictureCacheTest, DamagedEntriesAreMadeAgain) {
    const fs::path folder = Cached(4.5).folder;
    // With an empty folder the damages below would work on paths relative to the current
    // directory, so the test has to stop here.
    ASSERT_FALSE(folder.empty());
    const std::string face = Read(folder / "tiny_alpha.png");
    const std::string strip = Read(folder / "tiny_letters.png");
    struct Damage {
        const char* what;
        std::function<void()> apply;
    };
    const Damage damages[] = {
        {"a picture cut short", [&] { fs::resize_file(folder / "tiny_alpha.png", face.size() / 2); }},
        {"a picture's byte changed",
         [&] {
             std::string changed = strip;
             // Flipping one bit always gives a different byte and keeps the file's length, so a
             // check of the size alone would not notice it.
             changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x40);
             Write(folder / "tiny_letters.png", changed);
         }},
        {"a picture gone", [&] { fs::remove(folder / "tiny_letters.png"); }},
        {"the list gone", [&] { fs::remove(folder / kListName); }},
        {"the list emptied", [&] { Write(folder / kListName, ""); }},
        {"the list of another key",
         [&] {
             std::string list = Read(folder / kListName);
             // Changes only the first character of the key, to 2 if it was 1 and to 1 otherwise,
             // so that it differs in every case and the rest of the list stays intact.
             list[list.find("key ") + 4] = list[list.find("key ") + 4] == '1' ? '2' : '1';
             Write(folder / kListName, list);
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        damage.apply();
        const CachedPictures cached = Cached(4.5);
        ASSERT_TRUE(cached.error.empty()) << cached.error;
        EXPECT_TRUE(cached.made);
        // The repair keeps the folder's name, and the pictures come out byte for byte as before,
        // so drawing has to be repeatable.
        EXPECT_EQ(cached.folder, folder);
        EXPECT_EQ(Read(folder / "tiny_alpha.png"), face);
        EXPECT_EQ(Read(folder / "tiny_letters.png"), strip);
    }
}

TEST_F(SkinPictureCacheTest, ABadDescriptionOrFontMakesNothing) {
    Write(root_ / "source" / "tiny.skin", "name tiny\nfont DejaVuSansCondensed-Bold.ttf\nface Btn nope\n");
    EXPECT_FALSE(Cached(2).error.empty());
    // This description is whole up to the appended line, so the failure comes from the font that
    // does not exist and not from the parsing of a face, as above.
    Write(root_ / "source" / "tiny.skin", std::string(kDescription) + "font NoSuchFont.ttf\n");
    const CachedPictures cached = Cached(2);
    EXPECT_FALSE(cached.error.empty());
    EXPECT_TRUE(cached.folder.empty());
    // Spells out the entry's name for the skin tiny at factor 2; it has to follow the cache's
    // naming.
    EXPECT_FALSE(fs::exists(root_ / "cache" / "tiny@2"));
}

} // namespace
} // namespace skingen
