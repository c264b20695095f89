// The skin description parser: what a valid description gives, and that a
// bad one is refused with the place of the fault.
#include "SkinDescription.h"

#include "SkinWriter.h"

#include <gtest/gtest.h>

namespace skingen {
namespace {

const char* kSkin = R"(name test
font Some.ttf
paint back 1 2 3
paint ink 250 251 252
tone key back back back ink ink
colour KB_Text_color 10 20 30
face Btn_Alphabet alpha 18 17 key back notch=4 span=30 offset=6
strip Arrows arrows 16 13 ink back align=left size=7 : up "a b" down
)";

// The reader handed over for includes finds nothing whatever the name, so an include line parsed
// through this helper fails as unreadable.
ParseResult Parse(const std::string& text) {
    return ParseSkinDescription(text, [](const std::string&) { return std::nullopt; });
}

TEST(SkinDescription, ReadsEveryLineKind) {
    ParseResult result = Parse(kSkin);
    ASSERT_EQ(result.error, "");
    const SkinDescription& skin = result.description;
    EXPECT_EQ(skin.name, "test");
    ASSERT_EQ(skin.faces.size(), 1u);
    EXPECT_EQ(skin.faces[0].halfWidth, 18);
    EXPECT_EQ(skin.faces[0].notch, 4);
    EXPECT_EQ(skin.faces[0].span, 30);
    EXPECT_EQ(skin.faces[0].offset, 6);
    ASSERT_EQ(skin.strips.size(), 1u);
    // The frames are up, "a b" and down. The quotes keep the blank inside one frame and mark that
    // frame as text.
    ASSERT_EQ(skin.strips[0].frames.size(), 3u);
    EXPECT_TRUE(skin.strips[0].frames[1].isText);
    EXPECT_EQ(skin.strips[0].frames[1].value, "a b");
    EXPECT_TRUE(skin.strips[0].alignLeft);
    EXPECT_EQ(skin.strips[0].textSize, 7);
}

// The searched strings begin and end with a line break, so a whole line has to match. The picture
// file joins the skin's name and the picture's, as in test_alpha.png, and the strip's line ends
// with its three frames.
TEST(SkinDescription, WritesTheSkinFileTheKeyboardReads) {
    ParseResult result = Parse(kSkin);
    ASSERT_EQ(result.error, "");
    std::string text = SkinFileText(result.description, "test.skin");
    EXPECT_NE(text.find("\n_KB_Text_color=10,20,30\n"), std::string::npos);
    EXPECT_NE(text.find("\nBtn_Alphabet test_alpha.png 1\n"), std::string::npos);
    EXPECT_NE(text.find("\nArrows test_arrows.png 3\n"), std::string::npos);
    // The keyboard swaps the last four characters for "_VGA.PNG".
    EXPECT_EQ(PictureName(result.description, "arrows", 2), "test_arrows_VGA.PNG");
}

// Faults in the form of a line are reported with its number; the bad file name and the unknown
// tone are reported with the name of the face instead.
TEST(SkinDescription, RefusesBadLinesNamingTheirPlace) {
    struct Case {
        const char* appended;
        const char* error;
    } cases[] = {
        {"paint x 1 2 256", "description:9: expected paint NAME R G B (0 to 255)"},
        {"face Btn_Digit digit 0 21 key back", "description:9: face sizes must be 1 to 512"},
        {"face Btn_Digit ../up 18 21 key back", "face Btn_Digit: the file must be a plain name"},
        {"face Btn_Digit digit 18 21 nothing back", "face Btn_Digit names the unknown tone nothing"},
        {"strip Tip tip 40 13 ink back :", "description:9: a strip has 1 to 255 frames"},
        {"strip Tip tip 40 13 ink back up", "description:9: expected strip"},
        {"strip Tip tip 40 13 ink back : \"open", "description:9: unterminated quote"},
        {"include other.skin", "description:9: cannot read other.skin"},
        {"frobnicate", "description:9: unknown line kind 'frobnicate'"},
    };
    for (const Case& c : cases) {
        ParseResult result = Parse(std::string(kSkin) + c.appended + "\n");
        // The message is cut to the length of the expected text before comparing, so it may go on
        // with more detail.
        EXPECT_EQ(result.error.substr(0, std::string(c.error).size()), c.error) << c.appended;
    }
}

TEST(SkinDescription, IncludesNestOnlySoDeep) {
    // The included text includes itself again, so without a depth limit the parser would not come
    // to an end.
    ParseResult nested = ParseSkinDescription(
        "include self\n", [](const std::string&) { return std::optional<std::string>("include self\n"); });
    EXPECT_NE(nested.error.find("includes nest too deeply"), std::string::npos) << nested.error;

    ParseResult included = ParseSkinDescription("include rest\n", [](const std::string& name) {
        return name == "rest" ? std::optional<std::string>(kSkin) : std::nullopt;
    });
    EXPECT_EQ(included.error, "");
    EXPECT_EQ(included.description.name, "test");
}

} // namespace
} // namespace skingen
