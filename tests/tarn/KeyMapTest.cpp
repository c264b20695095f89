/*
 * Feeds KeyMap short map texts and checks the keys it builds, then hit testing, turning, clipping
 * and loading. In a map text the first line is the editor's rectangle and the second the page's;
 * after them a line of rectangles and a line of values together make one key. Turn and ClipTo
 * change a parsed map in place, so they follow Parse. Only the last test reads a file and
 * therefore needs a device.
 */
#include "tarn/KeyMap.h"

#include "TarnTestDevice.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

using platform::Point;

// Five characters starting with 2 hold a decimal layer, so 20012 is layer 12 and not 0x12. After
// 100 come two hexadecimal digits of a virtual key, and 0x10 and 0x14 get the Toggle flag too;
// after 101 comes a command. Four hexadecimal digits are a character code. Any other length, such
// as abc or 123456, yields its first character.
TEST(KeyMapTest, TokensDecodeByTheirShape) {
    struct Case {
        const char16_t* token{};
        KeyValue value;
    };
    const Case cases[] = {
        {u"20001", {key_flag::Layer, 1}},
        {u"20012", {key_flag::Layer, 12}},
        {u"10008", {key_flag::VirtualKey, 0x08}},
        {u"10025", {key_flag::VirtualKey, 0x25}},
        {u"1002E", {key_flag::VirtualKey, 0x2E}},
        {u"10010", {key_flag::VirtualKey | key_flag::Toggle, 0x10}},
        {u"10014", {key_flag::VirtualKey | key_flag::Toggle, 0x14}},
        {u"10101", {key_flag::Command, 1}},
        {u"10104", {key_flag::Command, 4}},
        {u"0020", {0, u' '}},
        {u"00E9", {0, u'\x00E9'}},
        {u"0041", {0, u'A'}},
        {u"a", {0, u'a'}},
        {u"!", {0, u'!'}},
        // A zero or non-hexadecimal code falls through to the first character.
        {u"10000", {0, u'1'}},
        {u"10100", {0, u'1'}},
        {u"100G1", {0, u'1'}},
        {u"abc", {0, u'a'}},
        {u"123456", {0, u'1'}},
    };
    for (const Case& c : cases) {
        const KeyValue value = KeyMap::DecodeToken(c.token);
        EXPECT_EQ(value.flags, c.value.flags) << platform::ToUtf8(c.token);
        EXPECT_EQ(value.code, c.value.code) << platform::ToUtf8(c.token);
    }
}

TEST(KeyMapTest, RectangleAndValueLinesMakeKeys) {
    KeyMap map;
    // The two blank lines in the middle give no key and do not upset the pairing of the lines
    // after them, so the text makes four keys.
    map.Parse("2 3 200 40\n0 50 239 319\n"
              "0 0 10 10 20 0 30 10\nq Q 1 !\n"
              "\n\n"
              "40 0 50\n0041 a\n"
              "60 0 70 10\n10010\n"
              "80 0 90 10\n10014 10014\n");
    EXPECT_EQ(map.EditorRect(), (KeyRect{2, 3, 200, 40}));
    EXPECT_EQ(map.PageRect(), (KeyRect{0, 50, 239, 319}));
    ASSERT_EQ(map.KeyCount(), 4);
    const MapKey& first = map.keys()[0];
    EXPECT_EQ(first.rects, (std::vector<KeyRect>{{0, 0, 10, 10}, {20, 0, 30, 10}}));
    EXPECT_EQ(first.values, (std::vector<KeyValue>{{0, u'q'}, {0, u'Q'}, {0, u'1'}, {0, u'!'}}));
    // A missing number counts as 0.
    EXPECT_EQ(map.keys()[1].rects, (std::vector<KeyRect>{{40, 0, 50, 0}}));
    EXPECT_EQ(map.keys()[1].values, (std::vector<KeyValue>{{0, u'A'}, {0, u'a'}}));
    // The index is found through the value: 10010 stands in the third key and 10014 in the fourth.
    EXPECT_EQ(map.ShiftKeyIndex(), 2);
    EXPECT_EQ(map.CapsKeyIndex(), 3);
    EXPECT_EQ(map.CurrentLayer(), 0);
}

TEST(KeyMapTest, HostileMapsKeepAtMostOneHundredTwentyEightKeysAndDropKeysWithoutValues) {
    std::string text = "\n\n";
    for (int i = 0; i < 140; ++i) {
        // Key i is a line at x = i, so the left edge of a rectangle tells which key it is. The
        // last one kept is 127: the first 128 stay and the later ones are dropped.
        text += std::to_string(i) + " 0 " + std::to_string(i) + " 5\nx\n";
    }
    KeyMap map;
    map.Parse(text);
    EXPECT_EQ(map.KeyCount(), KeyMap::kMaxKeys);
    EXPECT_EQ(map.keys().back().rects[0].left, 127);

    // A rectangle line at the end of the file and one whose value line is
    // blank give no key; a line without numbers leaves the editor alone.
    KeyMap cut;
    cut.Parse("no numbers\n0 0 1 1\n0 0 5 5\n   \n7 7 9 9\nz\n0 0 5 5");
    ASSERT_EQ(cut.KeyCount(), 1);
    EXPECT_EQ(cut.keys()[0].values, (std::vector<KeyValue>{{0, u'z'}}));
    EXPECT_EQ(cut.EditorRect(), KeyRect{});
    EXPECT_EQ(cut.PageRect(), (KeyRect{0, 0, 1, 1}));

    // A line over 255 bytes is read in pieces: the rest of a long rectangle
    // line becomes that key's value line.
    std::string longLine;
    // Each group is 8 bytes, so the line ends up at 304. The first 255 bytes hold 31 groups (248
    // bytes) and the 7 bytes "0 0 9 9", which makes 32 rectangles. The remaining 49 bytes become
    // the value line, whose first token is 0, and q is left as a rectangle line without values.
    while (longLine.size() < 300) {
        longLine += "0 0 9 9 ";
    }
    KeyMap split;
    split.Parse("\n\n" + longLine + "\nq\n");
    ASSERT_EQ(split.KeyCount(), 1);
    EXPECT_EQ(split.keys()[0].rects.size(), 32u);
    EXPECT_EQ(split.keys()[0].values.front(), (KeyValue{0, u'0'}));
}

TEST(KeyMapTest, TheRightAndBottomEdgesHitOnlyBetweenTheCorners) {
    KeyMap map;
    map.Parse("\n\n10 10 20 20\na\n20 10 30 20\nb\n");
    struct Case {
        Point point;
        int32_t key{};
    };
    // The two keys share the edge x = 20. At (20, 15) key 0 wins through its right edge, being
    // first. At (20, 10) that edge does not count, as the point is key 0's corner, so key 1 is
    // hit. (20, 20) is a corner for both and hits neither.
    for (const Case& c : {Case{{10, 10}, 0}, Case{{19, 19}, 0}, Case{{20, 15}, 0}, Case{{15, 20}, 0},
                          Case{{20, 20}, KeyMap::kNoKey}, Case{{20, 10}, 1}, Case{{10, 20}, KeyMap::kNoKey},
                          Case{{9, 15}, KeyMap::kNoKey}, Case{{30, 15}, 1}, Case{{31, 15}, KeyMap::kNoKey}}) {
        EXPECT_EQ(map.KeyAtPoint(c.point), c.key) << c.point.x << "," << c.point.y;
    }
}

TEST(KeyMapTest, TurnsAndTheirInversesGiveTheRectanglesBack) {
    const KeyRect rect{3, 17, 60, 99};
    struct Case {
        int32_t first;
        int32_t second;
    };
    for (const Case& c : {Case{1, 3}, Case{3, 1}, Case{2, 2}}) {
        // The first turn happens on a portrait screen; a quarter turn leaves
        // the screen landscape for the turn back.
        const bool quarter = c.first % 2 == 1;
        // The extents passed are those of the screen the result lies on. Turn 1 takes x = 3 to y =
        // 320 - 1 - 3 = 316, which fits a height of 320 only; the turn back therefore gets the two
        // extents swapped.
        const KeyRect turned = rect.Turned(c.first, 240, 320);
        EXPECT_EQ(turned.Turned(c.second, quarter ? 320 : 240, quarter ? 240 : 320), rect) << c.first;
    }
    EXPECT_EQ(rect.Turned(1, 240, 320), (KeyRect{17, 320 - 1 - 60, 99, 320 - 1 - 3}));
    EXPECT_EQ(rect.Turned(2, 240, 320), (KeyRect{240 - 1 - 60, 320 - 1 - 99, 240 - 1 - 3, 320 - 1 - 17}));
    EXPECT_EQ(rect.Turned(3, 240, 320), (KeyRect{240 - 1 - 99, 3, 240 - 1 - 17, 60}));
}

TEST(KeyMapTest, ArrowCodesTurnWithTheMapOnlyInTheFirstValue) {
    KeyMap map;
    map.Parse("1 2 3 4\n5 6 7 8\n"
              "0 0 9 9\n10025 10027\n"
              "0 10 9 19\n10026\n"
              "0 20 9 29\n10027\n"
              "0 30 9 39\n10028\n"
              "0 40 9 49\n10008\n");
    // The editor's x range 1 to 3 becomes the y range 316 to 318 and its y range 2 to 4 becomes
    // the x range, as in the check below.
    map.Turn(1, 240, 320);
    auto codes = [&map] {
        std::vector<uint16_t> result;
        for (const MapKey& key : map.keys()) {
            result.push_back(key.values[0].code);
        }
        return result;
    };
    // A left arrow becomes a down arrow after one quarter turn.
    EXPECT_EQ(codes(), (std::vector<uint16_t>{0x28, 0x25, 0x26, 0x27, 0x08}));
    // The second value of the first key is a right arrow too, but it keeps its code.
    EXPECT_EQ(map.keys()[0].values[1].code, 0x27);
    EXPECT_EQ(map.EditorRect(), (KeyRect{2, 316, 4, 318}));
    // With the turn above these make four quarter turns. The extents alternate because each turn
    // swaps the screen's width and height, and a wrong pair would shift the rectangles.
    map.Turn(1, 320, 240);
    map.Turn(1, 240, 320);
    map.Turn(1, 320, 240);
    EXPECT_EQ(codes(), (std::vector<uint16_t>{0x25, 0x26, 0x27, 0x28, 0x08}));
    EXPECT_EQ(map.EditorRect(), (KeyRect{1, 2, 3, 4}));
}

// Each corner is pulled into 0..239 by 0..319. A rectangle wholly outside collapses onto the
// border, as 5000 5000 6000 6000 does to the single pixel 239, 319, and then no longer counts as
// usable. One with left beyond right stays as written and is refused as well.
TEST(KeyMapTest, ClippingKeepsEveryRectangleOnTheScreenAndRefusesAnEditorOffIt) {
    struct Case {
        const char* editorLine = "";
        KeyRect editor;
        bool usable = false;
    };
    // A 240 x 320 screen; coordinates are read up to 2^20 either way.
    const Case cases[] = {
        {"2 2 237 29", {2, 2, 237, 29}, true},
        {"0 0 1048576 1048576", {0, 0, 239, 319}, true},
        {"-50 -50 20 20", {0, 0, 20, 20}, true},
        {"5000 5000 6000 6000", {239, 319, 239, 319}, false},
        {"-900 10 -10 20", {0, 10, 0, 20}, false},
        {"20 20 10 30", {20, 20, 10, 30}, false},
        {"", {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        KeyMap map;
        map.Parse(std::string(c.editorLine) + "\n0 0 99999 99999\n-5 300 99999 400\nq\n");
        map.ClipTo(240, 320);
        EXPECT_EQ(map.EditorRect(), c.editor) << c.editorLine;
        EXPECT_EQ(map.HasUsableEditor(), c.usable) << c.editorLine;
        EXPECT_EQ(map.PageRect(), (KeyRect{0, 0, 239, 319}));
        EXPECT_EQ(map.Key(0)->rects.front(), (KeyRect{0, 300, 239, 319}));
        // Right and bottom are inclusive, hence the 1: from 2 to 237 the width is 236. For the
        // reversed rectangle the same sum gives -9.
        EXPECT_EQ(map.EditorRect().Covered().Width(), c.editor.right - c.editor.left + 1);
    }
}

TEST(KeyMapTest, LoadReadsTheDeviceFileAndFailsOnlyWhenItCannotBeOpened) {
    testing::TarnDevice device;
    device.WriteHostFile("maps/a.map", "1 1 9 9\n\n0 0 5 5\nq\n");
    KeyMap map;
    // The path differs from the host file's name in case and still finds it.
    EXPECT_TRUE(map.Load(u"\\maps\\A.MAP"));
    EXPECT_EQ(map.KeyCount(), 1);
    EXPECT_FALSE(map.Load(u"\\maps\\missing.map"));
    // The failed load must also drop the key of the load before it.
    EXPECT_EQ(map.KeyCount(), 0);
    // A folder counts as a file that cannot be opened.
    EXPECT_FALSE(map.Load(u"\\maps"));
}

} // namespace
} // namespace tarn
