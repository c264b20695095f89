/*
 * Checks how Preferences is loaded from and saved to the preferences file in the install folder,
 * on a test device whose paths stand for a folder of the host. Most tests lay out the file and the
 * screen first, then call LoadPreferences and compare the object in memory with what is left on
 * disk. Three outcomes are kept apart: no readable file is a first run that fills gaps from the
 * screen, a good record replaces the object, and a damaged one gives plain defaults. The order
 * matters because a load reads the screen and the install folder from the shared Module() values.
 */
#include "skin/Preferences.h"

#include "SkinTestDevice.h"
#include "skin/ModuleValues.h"
#include "skin/PreferencesFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace skin {
namespace {

using platform::Text;

// The host-side spelling of the path, with a forward slash. It lies in the install folder that
// applies until a test sets InstallFolder itself.
constexpr const char* kFile = "Norvane Keyboard/preferences.ini";

class PreferencesLoad : public testing::SkinTestDevice {
  protected:
    // An absent file gives nullopt, so comparing the result with a Preferences object fails
    // instead of passing by accident.
    [[nodiscard]] std::optional<Preferences> StoredRecord() const {
        std::optional<std::string> bytes = ReadHostFile(kFile);
        if (!bytes) {
            return std::nullopt;
        }
        return PreferencesFile::Decode(*bytes);
    }
};

// The two sizes depend on different screen values: 192 dpi doubles the key font from 13 to 26,
// while the height decides the editor font, 20 at 320 and 40 at 480 or 640. The row with 640 and
// 96 separates them, giving 13 and 40.
TEST_F(PreferencesLoad, FirstRunWritesTheScreensDefaults) {
    struct Case {
        int32_t height;
        int32_t dpi;
        int32_t keyFontSize;
        int32_t editorFontSize;
    } cases[] = {
        {320, 96, 13, 20},
        {640, 192, 26, 40},
        {640, 96, 13, 40},
        {480, 192, 26, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height * 1000 + c.dpi);
        // Each case needs its own first run: the record written by the case before would otherwise
        // be read back with the old sizes. The folder must exist, since saving does not create it.
        std::filesystem::remove(HostPath(kFile));
        std::filesystem::create_directories(HostPath("Norvane Keyboard"));
        Module().SetScreen(c.height, c.dpi);
        Preferences preferences;
        preferences.LoadPreferences();
        EXPECT_EQ(preferences.KeyFontSize, c.keyFontSize);
        EXPECT_EQ(preferences.EditorFontSize, c.editorFontSize);
        ASSERT_TRUE(preferences.Languages);
        EXPECT_EQ(*preferences.Languages, std::vector<Text>{u"US"});
        EXPECT_EQ(preferences.LanguageCount, 1);

        std::optional<Preferences> stored = StoredRecord();
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, preferences);
    }
}

// A first run adds the US list only when there is no list at all, and leaves other members, such
// as the skin name, as the caller set them.
TEST_F(PreferencesLoad, FirstRunKeepsALanguageListThatIsThere) {
    std::filesystem::create_directories(HostPath("Norvane Keyboard"));
    Preferences preferences;
    preferences.SetLanguages({u"FR", u"DE"});
    preferences.SkinName = u"green";
    preferences.LoadPreferences();
    EXPECT_EQ(preferences.Languages, (std::vector<Text>{u"FR", u"DE"}));
    EXPECT_EQ(preferences.SkinName, u"green");
    EXPECT_EQ(StoredRecord(), preferences);

    // An empty list is a list: it is not replaced either.
    std::filesystem::remove(HostPath(kFile));
    // SetDefaults turns the missing list of a new object into a present but empty one, which is
    // the state under test.
    Preferences empty;
    empty.SetDefaults();
    empty.LoadPreferences();
    ASSERT_TRUE(empty.Languages);
    EXPECT_TRUE(empty.Languages->empty());
}

TEST_F(PreferencesLoad, ReadsAStoredRecord) {
    Preferences stored;
    stored.SkinName = u"green";
    stored.RepeatRate = 10;
    stored.SetLanguages({});
    WriteHostFile(kFile, PreferencesFile::Encode(stored));

    // A first run on this screen would pick 26, so the 13 checked below can only come from the
    // record.
    Module().SetScreen(640, 192);
    Preferences preferences;
    // Starting without a list shows that the empty one found afterwards was supplied by the load.
    preferences.ReleaseLanguages();
    preferences.LoadPreferences();
    EXPECT_EQ(preferences, stored);
    ASSERT_TRUE(preferences.Languages);
    EXPECT_TRUE(preferences.Languages->empty());
    EXPECT_EQ(preferences.KeyFontSize, 13); // only a first run picks the screen's sizes
}

// The cases are a record one byte short, its first three bytes, an empty file and 64 bytes of
// 0xFF. An empty file is thus damage and not a first run: the red skin name set before the load is
// reset, and the file is not rewritten.
TEST_F(PreferencesLoad, DamagedFileGivesDefaultsAndStaysAsItIs) {
    Preferences stored;
    stored.SkinName = u"green";
    std::string bytes = PreferencesFile::Encode(stored);
    const std::string damaged[] = {bytes.substr(0, bytes.size() - 1), bytes.substr(0, 3), std::string(),
                                   std::string(64, '\xff')};
    for (const std::string& file : damaged) {
        WriteHostFile(kFile, file);
        Preferences preferences;
        preferences.SkinName = u"red";
        preferences.LoadPreferences();
        Preferences expected;
        expected.SetDefaults();
        expected.SetLanguages({u"US"});
        EXPECT_EQ(preferences, expected);
        EXPECT_EQ(ReadHostFile(kFile), file);
    }
}

TEST_F(PreferencesLoad, AFileThatCannotBeReadIsAFirstRunInMemoryAndIsNotReplaced) {
    std::filesystem::create_directories(HostPath(kFile)); // a folder where the file should be
    // With these values a first run gives 26 and 40, which tells it apart from the damaged case,
    // where the key font would be 13.
    Module().SetScreen(640, 192);
    Preferences preferences;
    preferences.SkinName = u"red";
    preferences.LoadPreferences();
    EXPECT_EQ(preferences.SkinName, u"red");
    ASSERT_TRUE(preferences.Languages);
    EXPECT_EQ(*preferences.Languages, std::vector<Text>{u"US"});
    EXPECT_EQ(preferences.LanguageCount, 1);
    EXPECT_EQ(preferences.KeyFontSize, 26);
    EXPECT_EQ(preferences.EditorFontSize, 40);
    EXPECT_TRUE(std::filesystem::is_directory(HostPath(kFile)));
}

// A preferences file far larger than any record is damaged: defaults in
// memory, the file left alone, and nothing read into memory.
TEST_F(PreferencesLoad, AHugeFileIsTakenAsDamagedWithoutReadingIt) {
    std::filesystem::create_directories(HostPath("Norvane Keyboard"));
    std::ofstream(HostPath(kFile)).close();
    // This makes 8 GiB. The 64-bit type is needed because shifting a plain int 8 by 30 would
    // overflow.
    std::filesystem::resize_file(HostPath(kFile), uint64_t{8} << 30);
    Preferences preferences;
    preferences.SkinName = u"red";
    preferences.LoadPreferences();
    Preferences expected;
    expected.SetDefaults();
    expected.SetLanguages({u"US"});
    EXPECT_EQ(preferences, expected);
    EXPECT_EQ(std::filesystem::file_size(HostPath(kFile)), uint64_t{8} << 30);
    std::filesystem::remove(HostPath(kFile));
}

TEST_F(PreferencesLoad, SaveReplacesTheFileWhole) {
    Module().InstallFolder = u"\\Kb\\";
    std::filesystem::create_directories(HostPath("Kb"));
    // The old content is 4096 bytes of x, so a save that only wrote over the beginning would leave
    // a visible tail.
    WriteHostFile("Kb/preferences.ini", std::string(4096, 'x'));
    Preferences preferences = {};
    preferences.SkinName = u"gold";
    EXPECT_TRUE(preferences.SavePreferences());
    EXPECT_EQ(ReadHostFile("Kb/preferences.ini"), PreferencesFile::Encode(preferences));
    // Nothing else is left beside it.
    size_t entries = 0;
    // A count of one proves that no helper file stays in the folder after the save.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(HostPath("Kb"))) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

// Saving reports failure by its return value and does not create the missing install folder.
TEST_F(PreferencesLoad, SaveIntoAMissingFolderFailsQuietly) {
    Module().InstallFolder = u"\\Nowhere";
    Preferences preferences;
    EXPECT_FALSE(preferences.SavePreferences());
    EXPECT_FALSE(std::filesystem::exists(HostPath("Nowhere")));
}

// ReleaseLanguages drops the list but leaves LanguageCount at 2, so the count says nothing about
// whether a list is present. SetDefaults brings both back into step: an empty list and a count of
// 0.
TEST(Preferences, ReleaseAndDefaults) {
    Preferences preferences;
    EXPECT_FALSE(preferences.Languages); // as constructed: no list yet
    preferences.SetLanguages({u"US", u"FR"});
    preferences.ReleaseLanguages();
    EXPECT_FALSE(preferences.Languages);
    EXPECT_EQ(preferences.LanguageCount, 2);

    preferences.KeyFontSize = 99;
    preferences.SetDefaults();
    EXPECT_EQ(preferences.KeyFontSize, 13);
    ASSERT_TRUE(preferences.Languages);
    EXPECT_TRUE(preferences.Languages->empty());
    EXPECT_EQ(preferences.LanguageCount, 0);
}

} // namespace
} // namespace skin
