// The skins delivered with the full-screen keyboard: every map has the keys
// the keyboard needs, fits its pictures, and keeps the editor and the main
// keys inside the square that a square screen shows.
#include "TarnLayout.h"
#include "skin/SkinImage.h"
#include "tarn/KeyMap.h"
#include "tarn/SkinSet.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace tarn {
namespace {

// Binary mode keeps line ends and PNG bytes as they are on disk. A file that cannot be opened
// gives an empty string and no error, so it is the caller's next check that has to fail.
std::string ReadHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(ShippedSkinTest, EveryMapHasTheKeysTheKeyboardNeedsInsideItsPicture) {
    const std::filesystem::path skins = std::filesystem::path(QUILLET_DATA_DIR) / "tarn" / "Skins";
    for (const char* name : {"US_Landscape_Blue", "US_Portrait_Graphite"}) {
        SkinSet set;
        // Only the success of the parse matters here, so the folder is empty; the paths of the map
        // and picture are built below from the skin's name.
        ASSERT_TRUE(set.Parse(ReadHostFile(skins / (std::string(name) + ".plinth")), u"", false)) << name;
        for (int32_t scale = 1; scale <= 2; ++scale) {
            const std::string suffix = scale == 2 ? "_VGA" : "";
            SCOPED_TRACE(std::string(name) + suffix);
            KeyMap map;
            map.Parse(ReadHostFile(skins / name / ("keys" + suffix + ".map")));
            skin::SkinImage normal;
            ASSERT_TRUE(normal.LoadPngBytes(ReadHostFile(skins / name / ("normal" + suffix + ".png"))));
            EXPECT_EQ(normal.width(), 240 * scale);
            EXPECT_EQ(normal.height(), 320 * scale);

            EXPECT_NE(map.ShiftKeyIndex(), KeyMap::kNoKey);
            EXPECT_NE(map.CapsKeyIndex(), KeyMap::kNoKey);
            // These are sets because the checks below ask which values occur on the map, not how
            // many keys carry them.
            std::set<uint16_t> commands;
            std::set<uint16_t> virtualKeys;
            std::set<uint16_t> layers;
            std::set<char16_t> characters;
            const int32_t square = 240 * scale;
            for (const MapKey& key : map.keys()) {
                for (const KeyValue& value : key.values) {
                    // The flags decide what a code means, so they are tested before it is taken as
                    // a character. The left arrow, for example, has the code 0x25, which without
                    // its flag would be stored as a percent sign.
                    if ((value.flags & key_flag::Command) != 0) {
                        commands.insert(value.code);
                    } else if ((value.flags & key_flag::VirtualKey) != 0) {
                        virtualKeys.insert(value.code);
                    } else if ((value.flags & key_flag::Layer) != 0) {
                        layers.insert(value.code);
                    } else {
                        characters.insert(value.code);
                    }
                }
                for (const KeyRect& rect : key.rects) {
                    // Right and bottom name the last pixel inside a rectangle, so both must stay
                    // below the picture's size: at scale 1 the largest right edge is 239 and the
                    // largest bottom edge is 319.
                    EXPECT_GE(rect.left, 0);
                    EXPECT_GE(rect.top, 0);
                    EXPECT_LT(rect.right, 240 * scale);
                    EXPECT_LT(rect.bottom, 320 * scale);
                }
            }
            // Commands and layers are compared as whole sets, so an additional number fails just
            // as an absent one does. The virtual keys and characters below only have to be
            // present, and the map may hold more of them.
            EXPECT_EQ(commands, (std::set<uint16_t>{1, 2, 3, 4}));
            EXPECT_EQ(layers, (std::set<uint16_t>{1, 2}));
            // Windows virtual-key codes for Backspace, Tab, Enter, Shift, Caps Lock, the four
            // arrows and Delete.
            for (uint16_t code : {0x08, 0x09, 0x0D, 0x10, 0x14, 0x25, 0x26, 0x27, 0x28, 0x2E}) {
                EXPECT_EQ(virtualKeys.count(code), 1u) << code;
            }
            // A sample, not the full alphabet: the ends of the letter and digit ranges, the space,
            // common punctuation, and four accented letters that are reachable only if the map
            // offers them somewhere.
            for (char16_t c : std::u16string_view(u"azAZ09 .,!?\x00E9\x00C9\x00E7\x00F1")) {
                EXPECT_EQ(characters.count(c), 1u) << static_cast<int>(c);
            }
            // The editor and every key outside the digit strip lie in the
            // top square of the picture.
            const KeyRect& editor = map.EditorRect();
            EXPECT_LT(editor.right, square);
            EXPECT_LT(editor.bottom, square);
            const KeyRect& page = map.PageRect();
            EXPECT_LT(page.right, square);
            EXPECT_LT(page.bottom, square);
            EXPECT_EQ(map.KeyCount(), 56);
            int32_t inSquare = 0;
            for (const MapKey& key : map.keys()) {
                // Only a key's first rectangle is counted, and it must lie inside the square in
                // both directions. At scale 2 the square ends at pixel 479.
                inSquare += key.rects[0].right < square && key.rects[0].bottom < square ? 1 : 0;
            }
            // The twelve keys taken off are the digit strip. The exact count also fails when a
            // strip key slips into the square, not just when a main key leaves it.
            EXPECT_EQ(inSquare, 56 - 12);
        }
    }
}

TEST(ShippedSkinTest, TheLandscapeSkinStandsUprightAfterTheProgramsTurn) {
    const std::filesystem::path folder = std::filesystem::path(QUILLET_DATA_DIR) / "tarn" / "Skins";
    KeyMap map;
    map.Parse(ReadHostFile(folder / "US_Landscape_Blue" / "keys.map"));
    // Three quarter turns, followed by the width and height that the picture has afterwards. The
    // stored picture is 240 wide, so the editor's right edge of 317 below is possible only in
    // turned coordinates.
    map.Turn(3, 320, 240);
    // The editor line runs along the top, right of the digit strip.
    EXPECT_EQ(map.EditorRect(), (KeyRect{82, 2, 317, 29}));
    // The first command key is Send at the left of the command row, and the
    // left arrow points left again.
    EXPECT_EQ(map.keys()[0].rects[0], (KeyRect{80, 32, 107, 63}));
    // The flag is compared along with the code, so a plain character with the same number would
    // not pass.
    EXPECT_EQ(map.keys()[4].values[0], (KeyValue{key_flag::VirtualKey, 0x25}));
}

// Ties the delivered maps to the layout code: whoever changes the layout has to write all four map
// files again, and an edit made by hand in a map fails here.
TEST(ShippedSkinTest, TheShippedMapsAreWhatTheGeneratorMakesFromTheLayout) {
    const std::filesystem::path folder = std::filesystem::path(QUILLET_DATA_DIR) / "tarn" / "Skins";
    for (bool landscape : {true, false}) {
        const std::string name = landscape ? "US_Landscape_Blue" : "US_Portrait_Graphite";
        for (int32_t scale = 1; scale <= 2; ++scale) {
            const std::string file = scale == 2 ? "keys_VGA.map" : "keys.map";
            // The comparison covers each byte, line ends included. One layout serves both scales;
            // the scale only enters when the text is made.
            EXPECT_EQ(ReadHostFile(folder / name / file),
                      tarnskin::KeyMapText(tarnskin::MakeLayout(landscape), scale))
                << name << " " << file;
        }
    }
}

} // namespace
} // namespace tarn
