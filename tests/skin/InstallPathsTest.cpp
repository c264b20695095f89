/*
 * Checks how names and the install folder become file paths, and how screen height and dpi choose
 * the display scale. The path functions read the folder from the shared Module() values, so the
 * path test resets them before it starts and again at the end to keep its changes from other
 * tests.
 */
#include "skin/InstallPaths.h"

#include "skin/ModuleValues.h"

#include <gtest/gtest.h>

namespace skin {
namespace {

TEST(InstallPaths, PlainFileNames) {
    // A name is refused when it is exactly one or two dots, or holds a slash, backslash, colon or
    // control character. Dots next to other characters are fine, as in a..b.
    struct Case {
        const char16_t* name;
        bool plain;
    } cases[] = {
        {u"blue", true},
        {u"sound 01", true},
        {u"US_Landscape_Blue", true},
        {u"arrows.png", true},
        {u"", true},
        {u"..", false},
        {u"..\\x", false},
        {u"a..b", true},
        {u"Blue..Dark", true},
        {u"blue..arrows.png", true},
        {u".", false},
        {u"..hidden", true},
        {u"../x", false},
        {u"a\\b", false},
        {u"a/b", false},
        {u"C:x", false},
        {u"a\tb", false},
        {u"a\nb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.name));
        EXPECT_EQ(IsPlainFileName(c.name), c.plain);
    }
    // Needs an explicit length: built from a plain pointer, as in the table, the string would end
    // at the null and test only "a".
    EXPECT_FALSE(IsPlainFileName(std::u16string(u"a\0b", 3)));
}

TEST(InstallPaths, JoinsBelowTheInstallFolder) {
    ResetModuleValues();
    EXPECT_EQ(PreferencesPath(), u"\\Norvane Keyboard\\preferences.ini");
    EXPECT_EQ(SkinFilePath(u"blue"), u"\\Norvane Keyboard\\SIP\\Skins\\blue.sip");
    EXPECT_EQ(LanguageFilePath(u"US"), u"\\Norvane Keyboard\\SIP\\Languages\\US.lang");
    EXPECT_EQ(SoundFilePath(u"sound 01"), u"\\Norvane Keyboard\\Sounds\\sound 01.wav");

    // One trailing backslash is removed except for the skin folder, which
    // takes the folder as stored.
    Module().InstallFolder = u"\\Kb\\";
    EXPECT_EQ(PreferencesPath(), u"\\Kb\\preferences.ini");
    EXPECT_EQ(LanguageFilePath(u"US"), u"\\Kb\\SIP\\Languages\\US.lang");
    EXPECT_EQ(SoundFilePath(u"s"), u"\\Kb\\Sounds\\s.wav");
    // The stored backslash and the one in front of SIP both remain, hence the double one.
    EXPECT_EQ(SkinFilePath(u"blue"), u"\\Kb\\\\SIP\\Skins\\blue.sip");

    // An empty folder starts at the root.
    Module().InstallFolder.clear();
    EXPECT_EQ(PreferencesPath(), u"\\preferences.ini");

    // A refused name gives an empty path. An empty picture name does too, although IsPlainFileName
    // accepts it.
    EXPECT_EQ(SkinFilePath(u"..\\x"), u"");
    EXPECT_EQ(SkinPicturePath(u""), u"");
    EXPECT_EQ(LanguageFilePath(u"../US"), u"");
    EXPECT_EQ(SoundFilePath(u"..\\..\\windows\\x"), u"");
    ResetModuleValues();
}

TEST(ModuleValues, ScreenDecidesTheScale) {
    struct Case {
        int32_t height;
        int32_t dpi;
        bool highResolution;
        bool dpi96;
        int32_t scale;
    } cases[] = {
        {320, 96, false, false, 1},  {240, 96, false, false, 1}, {640, 192, true, false, 2},
        {480, 192, true, false, 2},  {640, 96, true, true, 1},   {480, 96, true, true, 1},
        {320, 192, false, false, 1},
    };
    for (const Case& c : cases) {
        // Packs both inputs into one number for the failure message: 320 and 96 give 320096.
        SCOPED_TRACE(c.height * 1000 + c.dpi);
        ModuleValues values;
        values.SetScreen(c.height, c.dpi);
        EXPECT_EQ(values.HighResolution, c.highResolution);
        EXPECT_EQ(values.Dpi96, c.dpi96);
        EXPECT_EQ(values.DisplayScale, c.scale);
    }
}

} // namespace
} // namespace skin
