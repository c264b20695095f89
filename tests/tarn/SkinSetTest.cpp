/*
 * Checks how a skin's short text file is turned into the paths and settings the keyboard uses. Its
 * lines count by position: the sideways flag, the key map, the word list, the normal, pressed and
 * thumb pictures, and then an optional marker colour. Load finds the file on the current device,
 * so a TarnDevice has to exist first, while Parse is handed the text and the folder and runs
 * without one.
 */
#include "tarn/SkinSet.h"

#include "TarnTestDevice.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

using platform::Rgb;
using testing::TarnDevice;

// The shortest file that counts as complete. The names carry no folder or extension; both are
// added when the paths are made.
constexpr const char* kSkinFile = "1\r\nkeys\r\nwords\r\nnormal\r\npress\r\nthumb\r\n";

TEST(SkinSetTest, OnAHighResolutionScreenMapsAndPicturesTakeTheSuffixButTheWordListDoesNot) {
    struct Case {
        int32_t width;
        int32_t height;
        const char16_t* suffix;
    };
    // The suffix appears in the cases whose shorter side is 480 and in none whose shorter side is
    // 240, whichever way the screen is held.
    for (const Case& screen : {Case{480, 640, u"_VGA"}, Case{640, 480, u"_VGA"}, Case{240, 320, u""},
                               Case{320, 240, u""}, Case{480, 480, u"_VGA"}, Case{240, 240, u""}}) {
        TarnDevice device(screen.width, screen.height);
        device.WriteHostFile("Norvane Keyboard/Plinth/Skins/US_Landscape_Blue.plinth", kSkinFile);
        SkinSet set;
        EXPECT_TRUE(set.Load(u"US_Landscape_Blue"));
        const platform::Text folder = u"\\Norvane Keyboard\\Plinth\\Skins\\US_Landscape_Blue\\";
        const platform::Text suffix = screen.suffix;
        EXPECT_EQ(set.SkinFolder, folder);
        EXPECT_EQ(set.KeyMapPath, folder + u"keys" + suffix + u".map");
        EXPECT_EQ(set.WordListPath, folder + u"words.dic");
        EXPECT_EQ(set.NormalPicturePath, folder + u"normal" + suffix + u".png");
        EXPECT_EQ(set.PressedPicturePath, folder + u"press" + suffix + u".png");
        EXPECT_EQ(set.ThumbPicturePath, folder + u"thumb" + suffix + u".png");
        EXPECT_EQ(set.Sideways, 1);
        EXPECT_EQ(set.MarkerColour, Rgb(128, 0, 0));
    }
}

TEST(SkinSetTest, TheSeventhLineIsTheMarkerColour) {
    struct Case {
        const char* line;
        platform::Color colour;
    };
    // Each number keeps its low eight bits, so 256 becomes 0, 257 becomes 1 and -1 becomes 255. Of
    // four numbers the last one ends up as blue, and an empty line leaves the default colour.
    for (const Case& c :
         {Case{"0, 0,255", Rgb(0, 0, 255)}, Case{"  12 ,34, 56  ", Rgb(12, 34, 56)},
          Case{"256,257,-1", Rgb(0, 1, 255)}, Case{"", Rgb(128, 0, 0)}, Case{"1,2,3,4", Rgb(1, 2, 4)}}) {
        SkinSet set;
        EXPECT_TRUE(set.Parse(std::string(kSkinFile) + c.line + "\r\n", u"F\\", false)) << c.line;
        EXPECT_EQ(set.MarkerColour, c.colour) << c.line;
    }
}

TEST(SkinSetTest, AFileCutShortKeepsWhatWasSetAndTheDefaultsOfTheRest) {
    SkinSet set;
    // The empty third line ends the reading, so "normal" after it is not used. What was read
    // before stays set although the result is false.
    EXPECT_FALSE(set.Parse("0\r\nkeys\r\n\r\nnormal\r\n", u"F\\", false));
    EXPECT_EQ(set.Sideways, 0);
    EXPECT_EQ(set.KeyMapPath, u"F\\keys.map");
    EXPECT_EQ(set.WordListPath, u"default.dic");
    EXPECT_EQ(set.NormalPicturePath, u"defaultNormal.png");
    EXPECT_EQ(set.ThumbPicturePath, u"thumb.png");
}

TEST(SkinSetTest, NoFileKeepsEveryDefaultAndNamesThatLeaveTheFolderGiveEmptyPaths) {
    TarnDevice device;
    SkinSet set;
    EXPECT_FALSE(set.Load(u"Missing"));
    EXPECT_EQ(set.KeyMapPath, u"default.map");
    EXPECT_EQ(set.NormalPicturePath, u"defaultNormal.png");
    EXPECT_FALSE(set.Load(u"..\\..\\secret"));

    SkinSet hostile;
    // A name that climbs out of the folder or names a drive gives an empty path, not the default.
    // The file still counts as read, and the other names keep their paths.
    EXPECT_TRUE(hostile.Parse("1\r\n..\\..\\keys\r\nwords\r\nC:normal\r\npress\r\nthumb\r\n", u"F\\", false));
    EXPECT_EQ(hostile.KeyMapPath, u"");
    EXPECT_EQ(hostile.NormalPicturePath, u"");
    EXPECT_EQ(hostile.PressedPicturePath, u"F\\press.png");
}

TEST(SkinSetTest, ALineOverTwoHundredFiftyFiveBytesIsReadInPieces) {
    SkinSet set;
    const std::string longName(300, 'k');
    // The 300 letters count as two lines of 255 and 45, which moves each later line down one
    // place: "words" now names the normal picture and "thumb" falls on the colour line.
    EXPECT_TRUE(set.Parse("1\r\n" + longName + "\r\nwords\r\nnormal\r\npress\r\nthumb\r\n", u"F\\", false));
    EXPECT_EQ(set.KeyMapPath, u"F\\" + platform::Text(255, u'k') + u".map");
    // The rest of the long line took the place of the third line.
    EXPECT_EQ(set.WordListPath, u"F\\" + platform::Text(45, u'k') + u".dic");
}

} // namespace
} // namespace tarn
