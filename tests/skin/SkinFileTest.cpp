/*
 * Checks the skin text format and the look-ups built on it, from a string in memory up to files on
 * the test device. SkinFile searches the text for colour lines and picture lines, SkinColour and
 * SkinPicture turn a skin name into a file and then an answer, and LoadedSkins keeps the parsed
 * tables in between. Since LoadedSkins decides by the file's state whether a table is still good,
 * the tests of reuse set the write time back after each write. A Batch object freezes what has
 * been seen until it goes out of scope.
 */
#include "skin/SkinFile.h"

#include "SkinTestDevice.h"
#include "skin/LoadedSkins.h"
#include "skin/ModuleValues.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace skin {
namespace {

using platform::Text;

// An empty expected value means that no line was found, which differs from finding black, whose
// value is 0.
struct ColourCase {
    const char* file{};
    const char16_t* element{};
    std::optional<platform::Color> expected;
};

// A colour line must start with the underscore, in its first column, and have "=" right after the
// whole name. Letter case is ignored, the first match wins, and the last line needs no line break.
// Tip_borders shows that a longer name sharing the beginning is no match.
TEST(SkinFileColour, FindsColourLinesByName) {
    // Red sits in the lowest byte: 10, 20, 30 are 0x0A, 0x14, 0x1E, and together they give
    // 0x001E140A.
    const ColourCase cases[] = {
        {"_Tip_border=10,20,30\n", u"Tip_border", 0x001E140A},
        {"_tip_BORDER=10,20,30\r\n", u"Tip_border", 0x001E140A},
        {" _Tip_border=10,20,30\n", u"Tip_border", std::nullopt},
        {"Tip_border=10,20,30\n", u"Tip_border", std::nullopt},
        {"_Tip_border 10,20,30\n", u"Tip_border", std::nullopt},
        {"_Tip_borders=1,2,3\n_Tip_border=4,5,6\n", u"Tip_border", platform::Rgb(4, 5, 6)},
        {"_A=1,2,3\n_A=4,5,6\n", u"a", platform::Rgb(1, 2, 3)},
        {"_Tip_border=10,20,30", u"Tip_border", 0x001E140A},
        {"_KB_Text_color=255,255,255\n", u"KB_Text_color", 0x00FFFFFF},
        {"", u"Tip_border", std::nullopt},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(SkinFile(c.file).FindColour(c.element), c.expected);
    }
}

// Red is read from the start, green after the first comma and blue after the last one. With a
// single comma, as in "5,6", green is therefore 0 and blue 6. Each number keeps only its low byte,
// so 256, 257 and -1 become 0, 1 and 255. Text that does not start with a number counts as 0.
// Seven blanks before 99 use up the characters that are read and give 0, while five blanks leave
// room for both digits.
TEST(SkinFileColour, ReadsEachPartAsTheRunTimeLibraryDoes) {
    struct ValueCase {
        const char* value;
        platform::Color expected;
    } cases[] = {
        {"1,2,3", platform::Rgb(1, 2, 3)},
        {" 1,  2,   3\r\n", platform::Rgb(1, 2, 3)},
        {"256,257,-1", platform::Rgb(0, 1, 255)},
        {"1,2,3,4", platform::Rgb(1, 2, 4)}, // green is read from "2,3"
        {"x,2,y", platform::Rgb(0, 2, 0)},
        {"12abc,7,8", platform::Rgb(12, 7, 8)},
        // Only 7 characters of a part are read.
        {"       99,1,1", platform::Rgb(0, 1, 1)},
        {"     99,1,1", platform::Rgb(99, 1, 1)},
        // Fewer than two commas stay within the value.
        {"5", platform::Rgb(5, 0, 0)},
        {"5,6", platform::Rgb(5, 0, 6)},
        {"", 0},
        {",,", 0},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SkinFile::ParseColourValue(c.value), c.expected);
    }
}

// Without a fileName the case expects no entry, and frames is then not compared.
struct PictureCase {
    const char* file{};
    const char16_t* element{};
    std::optional<Text> fileName;
    int32_t frames{};
};

// Name, file and frame count may be parted by blanks or by runs of "*" and "=". Tabs vanish even
// inside a word, so a tab within "Arrows" does no harm. The element is matched without regard to
// case, but the file name comes back as it is spelled in the file.
TEST(SkinFilePicture, FindsPictureLinesByName) {
    // The count is the number at the start of its word: "6x" gives 6, negative values pass
    // through, and a value too large for 32 bits stops at 2147483647. A line without a number does
    // not end the search, so a later line of the same name can still answer.
    const PictureCase cases[] = {
        {"Arrows arrows.png 6\n", u"Arrows", u"arrows.png", 6},
        {"arrows ARROWS.PNG 6\r\n", u"ARROWS", u"ARROWS.PNG", 6},
        {"Arrows*=*arrows.png*6\n", u"Arrows", u"arrows.png", 6},
        {"  Arrows\t \tarrows.png   6  \r\n", u"Arrows", u"arrows.png", 6},
        {"Arr\tows arr\tows.png 6\n", u"Arrows", u"arrows.png", 6},
        {"Arrows*\t=*arrows.png*=\t*6\n", u"Arrows", u"arrows.png", 6},
        {"Arrows\t*=\t*arrows.png\t*6\n", u"Arrows", u"arrows.png", 6},
        {"Btn_Digit*=*digit.png*1 trailing words\n", u"Btn_Digit", u"digit.png", 1},
        {"Arrows arrows.png 6x\n", u"Arrows", u"arrows.png", 6},
        {"Arrows arrows.png -3\n", u"Arrows", u"arrows.png", -3},
        {"Arrows arrows.png 99999999999\n", u"Arrows", u"arrows.png", 2147483647},
        // Comments, short lines and lines without a number are passed over.
        {"/Arrows old.png 2\nArrows new.png 3\n", u"Arrows", u"new.png", 3},
        {"Arrows arrows.png\nArrows later.png 4\n", u"Arrows", u"later.png", 4},
        {"Arrows arrows.png six\nArrows later.png 4\n", u"Arrows", u"later.png", 4},
        {"Arrows first.png 1\nArrows second.png 2\n", u"Arrows", u"first.png", 1},
        {"ArrowsX a.png 1\n", u"Arrows", std::nullopt, 0},
        {"_KB_Text_color=255,255,255\n", u"_KB_Text_color=255,255,255", std::nullopt, 0},
        {"", u"Arrows", std::nullopt, 0},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.file);
        std::optional<SkinPictureEntry> entry = SkinFile(c.file).FindPicture(c.element);
        // Both sides must be present or absent together; only then may the loop read the expected
        // name through the optional.
        ASSERT_EQ(entry.has_value(), c.fileName.has_value());
        if (entry) {
            EXPECT_EQ(entry->fileName, *c.fileName);
            EXPECT_EQ(entry->frameCount, c.frames);
        }
    }
}

TEST(SkinFilePicture, LinesLongerThan255BytesContinueAsTheNextLine) {
    // The first 255 bytes are one line (a comment); the rest is read as a
    // line of its own and so is found.
    std::string file = "/" + std::string(254, 'x') + "Arrows arrows.png 6\n";
    std::optional<SkinPictureEntry> entry = SkinFile(file).FindPicture(u"Arrows");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->fileName, u"arrows.png");

    // The 255 blanks fill the first line completely, so "_A" starts a line of its own. Were it all
    // one line, the blanks in front would keep the colour from being found.
    std::string colour = std::string(255, ' ') + "_A=1,2,3\n";
    EXPECT_EQ(SkinFile(colour).FindColour(u"A"), platform::Rgb(1, 2, 3));
}

TEST(SkinFilePicture, ALineEndsAtAZeroByte) {
    using namespace std::string_literals;
    // The s suffix keeps the zero byte and what follows it; an ordinary literal would end there
    // when turned into a string. The first line then reads as "Arrows arrows.png" without a number
    // and is passed over, and the search goes on after the line break.
    std::string file = "Arrows arrows.png\0 6\nArrows b.png 2\n"s;
    std::optional<SkinPictureEntry> entry = SkinFile(file).FindPicture(u"Arrows");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->fileName, u"b.png");
}

// Four characters are cut whatever they are, without looking for a dot. A name shorter than that,
// like "ab", is cut to nothing, so only the suffix remains.
TEST(SkinFilePicture, VgaNameReplacesTheLastFourCharacters) {
    EXPECT_EQ(VgaPictureName(u"arrows.png"), u"arrows_VGA.PNG");
    EXPECT_EQ(VgaPictureName(u"a.bmp"), u"a_VGA.PNG");
    EXPECT_EQ(VgaPictureName(u"ab"), u"_VGA.PNG");
}

class SkinLookup : public testing::SkinTestDevice {
  protected:
    // Takes the name without its extension, just as SkinColour and SkinPicture do. It writes below
    // the usual install folder, so a test that changes InstallFolder has to write its file itself.
    void WriteSkin(const std::string& name, const std::string& text) {
        WriteHostFile("Norvane Keyboard/SIP/Skins/" + name + ".sip", text);
    }
};

TEST_F(SkinLookup, PicturePathAtBothScales) {
    WriteSkin("blue", "_Alphabet_bkgr=1,2,3\nArrows arrows.png 6\nBtn_Digit*=*digit.png*1\n");
    // A value no line contains, so that the 6 checked below must have been set by the call.
    int32_t frames = -1;
    EXPECT_EQ(SkinPicture(u"Arrows", u"blue", frames), u"\\Norvane Keyboard\\SIP\\Skins\\arrows.png");
    EXPECT_EQ(frames, 6);

    // Scale 2 swaps in the VGA name and leaves the frame count alone. Neither picture exists on
    // the device, which shows that the path is built from the skin file's text only.
    Module().DisplayScale = 2;
    frames = -1;
    EXPECT_EQ(SkinPicture(u"Arrows", u"BLUE", frames), u"\\Norvane Keyboard\\SIP\\Skins\\arrows_VGA.PNG");
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(SkinColour(u"Alphabet_bkgr", u"blue"), platform::Rgb(1, 2, 3));
}

// A separator is added even when the folder already ends in one, hence the doubled backslash in
// the expected path.
TEST_F(SkinLookup, InstallFolderIsJoinedUnchanged) {
    Module().InstallFolder = u"\\Kb\\";
    WriteHostFile("Kb/SIP/Skins/x.sip", "Arrows a.png 2\n");
    int32_t frames = 0;
    EXPECT_EQ(SkinPicture(u"Arrows", u"x", frames), u"\\Kb\\\\SIP\\Skins\\a.png");
}

// A failed picture look-up gives an empty path and leaves the count as it was, so callers must
// test the path and not the count. A failed colour look-up gives 0, the same value as black.
TEST_F(SkinLookup, MissingFileOrElementLeavesTheFrameCount) {
    WriteSkin("blue", "Arrows arrows.png 6\n_Tip_border=10,20,30\n");
    int32_t frames = 42;
    EXPECT_EQ(SkinPicture(u"Arrows", u"green", frames), u"");
    EXPECT_EQ(SkinPicture(u"Operators", u"blue", frames), u"");
    EXPECT_EQ(frames, 42);
    EXPECT_EQ(SkinColour(u"Tip_border", u"green"), 0u);
    EXPECT_EQ(SkinColour(u"LED_border", u"blue"), 0u);
    // Proves that the blue file itself was readable, so the zeros and empty paths above come from
    // missing names.
    EXPECT_EQ(SkinColour(u"Tip_border", u"blue"), 0x001E140Au);
}

// A separator in the picture name is enough to refuse it, even for a subfolder such as
// "sub/switch.png". The same goes for skin names that climb out of the folder.
TEST_F(SkinLookup, NamesThatLeaveTheSkinFolderCountAsMissing) {
    WriteSkin("blue", "Arrows ..\\..\\secret.png 6\nSwitchWnd sub/switch.png 2\nTip tip.png 3\n");
    // This is just where "..\\..\\outside" would lead from the Skins folder. The file is well
    // formed, so an empty answer means that the name was refused and not that nothing was there.
    WriteHostFile("Norvane Keyboard/outside.sip", "Tip tip.png 3\n_Tip_border=1,1,1\n");
    int32_t frames = 7;
    EXPECT_EQ(SkinPicture(u"Arrows", u"blue", frames), u"");
    EXPECT_EQ(SkinPicture(u"SwitchWnd", u"blue", frames), u"");
    EXPECT_EQ(frames, 7);
    EXPECT_EQ(SkinPicture(u"Tip", u"..\\..\\outside", frames), u"");
    EXPECT_EQ(SkinPicture(u"Tip", u"..\\outside", frames), u"");
    EXPECT_EQ(SkinColour(u"Tip_border", u"..\\..\\outside"), 0u);
    EXPECT_EQ(frames, 7);
    EXPECT_EQ(SkinPicture(u"Tip", u"blue", frames), u"\\Norvane Keyboard\\SIP\\Skins\\tip.png");
    EXPECT_EQ(frames, 3);
}

// A rewrite right after a read may leave the file's times as they were.
TEST_F(SkinLookup, AFileRewrittenAtOnceIsReadAgain) {
    WriteSkin("blue", "_KB_Text_color=1,1,1\n");
    EXPECT_EQ(SkinColour(u"KB_Text_color", u"blue"), platform::Rgb(1, 1, 1));
    // The new text has the same length as the old one, so the file's size cannot give the change
    // away either.
    WriteSkin("blue", "_KB_Text_color=2,2,2\n");
    EXPECT_EQ(SkinColour(u"KB_Text_color", u"blue"), platform::Rgb(2, 2, 2));
}

TEST_F(SkinLookup, ASettledFileIsReadOnceUntilItChangesOrIsForgotten) {
    const std::string file = "Norvane Keyboard/SIP/Skins/blue.sip";
    // Setting the write time back an hour makes the file old enough for its table to be kept.
    // Right after a write the same table could not be relied on.
    const auto settle = [&] {
        std::filesystem::last_write_time(HostPath(file), std::filesystem::file_time_type::clock::now() -
                                                             std::chrono::hours(1));
    };
    WriteSkin("blue", "_KB_Text_color=1,1,1\nArrows arrows.png 6\n");
    settle();
    LoadedSkins& loaded = LoadedSkins::Get();
    const std::u16string path = u"\\Norvane Keyboard\\SIP\\Skins\\blue.sip";
    std::shared_ptr<const SkinTable> first = loaded.Table(path);
    ASSERT_NE(first, nullptr);
    // Comparing the shared pointers compares addresses: equal means the second call parsed
    // nothing.
    EXPECT_EQ(loaded.Table(path), first);
    EXPECT_EQ(first->FindColour(u"kb_text_COLOR"), platform::Rgb(1, 1, 1));
    ASSERT_NE(first->FindPicture(u"arrows"), nullptr);
    EXPECT_EQ(first->FindPicture(u"arrows")->frameCount, 6);

    WriteSkin("blue", "_KB_Text_color=2,2,2\n");
    settle();
    std::shared_ptr<const SkinTable> changed = loaded.Table(path);
    // The old table is still held by first, so its address cannot be used again and a different
    // pointer really means a new table.
    ASSERT_NE(changed, first);
    EXPECT_EQ(changed->FindColour(u"KB_Text_color"), platform::Rgb(2, 2, 2));
    // The new text has no Arrows line, and nothing of the old table is carried over.
    EXPECT_EQ(changed->FindPicture(u"Arrows"), nullptr);
    EXPECT_EQ(SkinColour(u"KB_Text_color", u"blue"), platform::Rgb(2, 2, 2));

    loaded.Forget();
    // The file has not changed here; Forget alone causes the new reading.
    EXPECT_NE(loaded.Table(path), changed);
    std::filesystem::remove(HostPath(file));
    // A kept table does not outlive its file: once the file is gone the answer is null, and the
    // colour falls back to 0.
    EXPECT_EQ(loaded.Table(path), nullptr);
    EXPECT_EQ(SkinColour(u"KB_Text_color", u"blue"), 0u);
}

// A panel's creation looks the skin file up many times inside one batch.
TEST_F(SkinLookup, ABatchSeesOneVersionOfEachFile) {
    const std::string file = "Norvane Keyboard/SIP/Skins/blue.sip";
    // Sets the time back as well, so the old colour seen inside the batch is not a matter of a
    // fresh write. It always writes the blue skin.
    const auto write = [&](const std::string& text) {
        WriteSkin("blue", text);
        std::filesystem::last_write_time(HostPath(file), std::filesystem::file_time_type::clock::now() -
                                                             std::chrono::hours(1));
    };
    write("_KB_Text_color=1,1,1\n");
    {
        // The batch lasts until the closing brace, and the inner scope exists to end it before the
        // last two checks.
        LoadedSkins::Batch batch;
        EXPECT_EQ(SkinColour(u"KB_Text_color", u"blue"), platform::Rgb(1, 1, 1));
        write("_KB_Text_color=2,2,2\n");
        EXPECT_EQ(SkinColour(u"KB_Text_color", u"blue"), platform::Rgb(1, 1, 1));
        // This look-up comes before the green file is written, so that its absence is what the
        // batch remembers.
        EXPECT_EQ(SkinColour(u"KB_Text_color", u"green"), 0u);
        WriteSkin("green", "_KB_Text_color=3,3,3\n");
        EXPECT_EQ(SkinColour(u"KB_Text_color", u"green"), 0u) << "a missing file stays missing too";
    }
    EXPECT_EQ(SkinColour(u"KB_Text_color", u"blue"), platform::Rgb(2, 2, 2));
    EXPECT_EQ(SkinColour(u"KB_Text_color", u"green"), platform::Rgb(3, 3, 3));
}

// Inside a batch the files are looked up relative to their folder: a name
// spelled otherwise is still found, a link never is.
TEST_F(SkinLookup, ABatchFindsOtherSpellingsAndRefusesLinks) {
    WriteSkin("Blue", "_KB_Text_color=1,1,1\n");
    const std::filesystem::path outside = HostPath("outside.sip");
    // The link's target is a valid skin with a colour of its own. The 0 expected below can
    // therefore only mean that the link was refused.
    WriteHostFile("outside.sip", "_KB_Text_color=9,9,9\n");
    std::filesystem::create_symlink(outside, HostPath("Norvane Keyboard/SIP/Skins/linked.sip"));
    LoadedSkins::Batch batch;
    EXPECT_EQ(SkinColour(u"KB_Text_color", u"blue"), platform::Rgb(1, 1, 1));
    EXPECT_EQ(SkinColour(u"KB_Text_color", u"Blue"), platform::Rgb(1, 1, 1));
    EXPECT_EQ(SkinColour(u"KB_Text_color", u"linked"), 0u);
    EXPECT_FALSE(LoadedSkins::Get().IsFile(u"\\Norvane Keyboard\\SIP\\Skins\\linked.sip"));
    // A folder is not a file, though the path exists. The next check spells every part of the path
    // in another case and still succeeds.
    EXPECT_FALSE(LoadedSkins::Get().IsFile(u"\\Norvane Keyboard\\SIP\\Skins"));
    EXPECT_TRUE(LoadedSkins::Get().IsFile(u"\\norvane keyboard\\sip\\skins\\BLUE.SIP"));
}

// The table gives what the file's own look-ups give, line by line.
TEST(SkinTable, AgreesWithTheFilesLookUps) {
    // Mixes the awkward lines: a commented entry, repeated names in different case, tabs, a colour
    // with one comma and a picture without a number.
    const SkinFile file("/Arrows commented.png 1\nArrows*=*a.png*6\n\tKeyFace\tface.png 2\n"
                        "arrows b.png 9\n_X=1,2,3\n_x=4,5,6\n_Y=7,8\nNoFrames n.png\n");
    const SkinTable table = file.ReadTable();
    for (const char16_t* element : {u"Arrows", u"ARROWS", u"KeyFace", u"NoFrames", u"X", u"x", u"Y", u"Z"}) {
        SCOPED_TRACE(platform::ToUtf8(element));
        const std::optional<SkinPictureEntry> expected = file.FindPicture(element);
        const SkinPictureEntry* found = table.FindPicture(element);
        // The table answers with a pointer and the file with an optional, so presence is compared
        // first and the contents only when both have an entry.
        ASSERT_EQ(found != nullptr, expected.has_value());
        if (found != nullptr) {
            EXPECT_EQ(found->fileName, expected->fileName);
            EXPECT_EQ(found->frameCount, expected->frameCount);
        }
        EXPECT_EQ(table.FindColour(element), file.FindColour(element));
    }
    // Agreement alone would also hold if both were wrong in the same way, so one answer is fixed:
    // the commented line is skipped and the first real one wins over b.png.
    EXPECT_EQ(table.FindPicture(u"Arrows")->fileName, u"a.png");
}

} // namespace
} // namespace skin
