/*
 * Checks where the keyboard's preferences lie and what loading gives when the file is absent,
 * valid or damaged. The path comes from the program folder, which TarnDevice sets, and the screen
 * of the current device decides the default font size and whether an absent file is written.
 */
#include "tarn/TarnPreferences.h"

#include "TarnTestDevice.h"
#include "skin/PreferencesFile.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

using testing::TarnDevice;

TEST(TarnPreferencesTest, TheFileLiesAboveTheProgramFolder) {
    // The last folder is dropped whether or not a backslash follows it, and an empty program
    // folder leads to the root.
    EXPECT_EQ(TarnPreferencesPath(u"\\Norvane Keyboard\\Plinth\\"), u"\\Norvane Keyboard\\preferences.ini");
    EXPECT_EQ(TarnPreferencesPath(u"\\A\\B\\C"), u"\\A\\B\\preferences.ini");
    EXPECT_EQ(TarnPreferencesPath(u""), u"\\preferences.ini");
}

TEST(TarnPreferencesTest, AMissingFileIsWrittenOnlyOnAHighResolutionScreen) {
    struct Case {
        int32_t width;
        int32_t height;
        int32_t fontSize;
        bool written;
    };
    for (const Case& c : {Case{480, 640, 26, true}, Case{640, 480, 26, true}, Case{240, 320, 20, false},
                          Case{480, 480, 26, true}, Case{240, 240, 20, false}}) {
        TarnDevice device(c.width, c.height);
        // TarnDevice only sets the name of the program folder, so the directories are made here
        // before anything can be written.
        ASSERT_TRUE(device.device().files().CreateDirectory(u"\\Norvane Keyboard\\Plinth"));
        // Loading comes before the check for the file, because it is the load itself that writes
        // it. The values returned are the defaults in either case.
        const skin::Preferences preferences = LoadTarnPreferences();
        EXPECT_EQ(preferences.EditorFontSize, c.fontSize) << c.height;
        EXPECT_EQ(preferences.RepeatDelay, 300);
        EXPECT_EQ(preferences.RepeatRate, 5);
        EXPECT_EQ(preferences.TarnSkinName, u"US_Landscape_Blue");
        EXPECT_EQ(device.device().files().Exists(u"\\Norvane Keyboard\\preferences.ini"), c.written)
            << c.height;
        if (c.written) {
            EXPECT_EQ(preferences.Languages, (std::vector<platform::Text>{u"US"}));
        }
    }
}

TEST(TarnPreferencesTest, AFileIsReadAsItStandsAndADamagedOneGivesTheDefaultsUnchanged) {
    TarnDevice device;
    skin::Preferences stored;
    // The defaults come first so that only the two fields changed below differ from them.
    stored.SetDefaults();
    stored.RepeatDelay = 777;
    stored.TarnSkinName = u"US_Portrait_Graphite";
    device.WriteHostFile("Norvane Keyboard/preferences.ini", skin::PreferencesFile::Encode(stored));
    // The file is read again on each call; nothing is kept from one load to the next, as the
    // damaged file below shows.
    EXPECT_EQ(LoadTarnPreferences().RepeatDelay, 777);
    EXPECT_EQ(LoadTarnPreferences().TarnSkinName, u"US_Portrait_Graphite");

    device.WriteHostFile("Norvane Keyboard/preferences.ini", "damaged");
    const skin::Preferences damaged = LoadTarnPreferences();
    // Back to 300, not the 777 loaded before: a file that cannot be decoded gives the defaults as
    // a whole.
    EXPECT_EQ(damaged.RepeatDelay, 300);
    EXPECT_EQ(damaged.Languages, (std::vector<platform::Text>{u"US"}));
    EXPECT_EQ(device.device().files().ReadFile(u"\\Norvane Keyboard\\preferences.ini"), "damaged");
}

} // namespace
} // namespace tarn
