/*
 * Checks that font answers stored in a file are found by later FontMatchCache objects, that they
 * are dropped once something they rest on has changed, and that the device's font catalog relies
 * on them. A later run is played by a new object on the same file. Find answers on two levels: an
 * empty outer optional means the question is not known, an empty inner one that it is known to
 * have no face.
 */
#include "platform/FontMatchCache.h"

#include "platform/Device.h"
#include "platform/FontCatalog.h"
#include "platform/Text.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class FontMatchCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("font-match-cache-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        watched = folder / "watched.conf";
        std::ofstream(watched) << "first";
        // SetUp does not create the folder "cache", so the first Store has to make it.
        file = folder / "cache" / "font-matches";
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    fs::path watched;
    fs::path file;
    const FontMatchCache::Query tahoma{"Tahoma", 700, false, true};
    const FontMatchCache::Query missing{"No Such Face", 400, true, false};
};

} // namespace

TEST_F(FontMatchCacheTest, AnswersAreFoundAgainByALaterRun) {
    {
        // The scope ends this cache before the next one opens the file, so the answers below can
        // only come from what was written to disk.
        FontMatchCache cache(file);
        EXPECT_FALSE(cache.Find(tahoma));
        cache.Store(tahoma, FontMatchCache::Match{"/fonts/Bold.ttf", 2}, {watched});
        cache.Store(missing, std::nullopt, {watched});
    }
    FontMatchCache later(file);
    auto found = later.Find(tahoma);
    // Both levels are tested: that there is an answer, and that the answer is a face.
    ASSERT_TRUE(found && *found);
    EXPECT_EQ((*found)->file, fs::path("/fonts/Bold.ttf"));
    EXPECT_EQ((*found)->index, 2);
    // A known "no face" is an answer too.
    auto none = later.Find(missing);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    // Other weights, slants and family rules are other questions.
    EXPECT_FALSE(later.Find({"Tahoma", 400, false, true}));
    EXPECT_FALSE(later.Find({"Tahoma", 700, true, true}));
    EXPECT_FALSE(later.Find({"Tahoma", 700, false, false}));
}

TEST_F(FontMatchCacheTest, AnyChangeOfWhatTheAnswersSawDropsThemAll) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
    };
    // The damaged case leaves the good lines in place and adds one bad line, which must cost the
    // file all its answers; the next case replaces the contents altogether.
    const Case cases[] = {
        {"a watched file changes", [&] { std::ofstream(watched, std::ios::app) << " and more"; }, [] {}},
        {"a watched file goes", [&] { fs::remove(watched); }, [] {}},
        {"fontconfig's languages change", [] { ::setenv("FC_LANG", "fr", 1); },
         [] { ::unsetenv("FC_LANG"); }},
        {"the file is damaged", [&] { std::ofstream(file, std::ios::app) << "M\tnot a number\n"; }, [] {}},
        {"the file is another kind", [&] { std::ofstream(file) << "something else\n"; }, [] {}},
    };
    // The undo step removes FC_LANG rather than restoring a value, so the test requires it to be
    // unset at the start.
    ASSERT_EQ(std::getenv("FC_LANG"), nullptr);
    for (const auto& c : cases) {
        // Each case starts afresh, since the one before may have changed or removed the watched
        // file or spoiled the cache.
        std::ofstream(watched) << "first";
        fs::remove(file);
        FontMatchCache(file).Store(tahoma, FontMatchCache::Match{"/fonts/Bold.ttf", 0}, {watched});
        // Proves that the answer was there before the change; without this, a Store that wrote
        // nothing would pass the check below.
        ASSERT_TRUE(FontMatchCache(file).Find(tahoma)) << c.name;
        c.change();
        EXPECT_FALSE(FontMatchCache(file).Find(tahoma)) << c.name;
        c.undo();
    }
}

TEST_F(FontMatchCacheTest, TheCatalogAsksTheCacheBeforeFontconfig) {
    auto faceFile = [&](const Text& face) {
        // Each call has its own Device, so a face found again cannot come from fonts an earlier
        // device still held. Only the cache file is shared.
        Device device;
        device.fonts().SetMatchCache(file);
        auto font = device.fonts().Create({face, 13});
        return std::make_pair(font->file(), ToUtf8(font->family()));
    };
    const auto [tahomaFile, tahomaFamily] = faceFile(u"Tahoma");
    ASSERT_FALSE(tahomaFile.empty());
    // A later run finds the same face through the cache.
    EXPECT_EQ(faceFile(u"Tahoma").first, tahomaFile);

    // It takes the cache's word for it: an answer stored by hand (watching
    // nothing) is the face it gets.
    const auto [serifFile, serifFamily] = faceFile(u"DejaVu Serif");
    ASSERT_EQ(serifFamily, "DejaVu Serif");
    // The question has to equal the one the catalog asks for a plain Tahoma, so that this answer
    // takes the place of the one stored by the first call. Only then does the family below change.
    FontMatchCache(file).Store({"Tahoma", 400, false, true}, FontMatchCache::Match{serifFile, 0}, {});
    EXPECT_EQ(faceFile(u"Tahoma").second, "DejaVu Serif");
}
