// The key table's layer and shift rules, on a small map: q/Q/1/! and a/A,
// a one-value key, Shift, Caps Lock, a layer key and an arrow.
#include "tarn/app/KeyTable.h"

#include "tarn/app/HandOff.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

constexpr char kMap[] = "0 0 10 10\n0 0 10 10\n"
                        "0 0 9 9\nq Q 1 0021\n" // 0
                        "10 0 19 9\na A\n"      // 1
                        "20 0 29 9\nx\n"        // 2
                        "30 0 39 9\n10010\n"    // 3 Shift
                        "40 0 49 9\n10014\n"    // 4 Caps Lock
                        "50 0 59 9\n20001\n"    // 5 layer 1
                        "60 0 69 9\n10025\n";   // 6 left arrow

class KeyTableTest : public ::testing::Test {
  protected:
    KeyTableTest() {
        map_.Parse(kMap);
        table_.Rebuild(map_, 0, false);
    }
    // A tap's release, as the keyboard does it.
    char16_t Tap(int32_t key) {
        const KeyValue value = *table_.Entry(key);
        std::vector<int32_t> redraw;
        if (value.flags & key_flag::Toggle) {
            table_.ToggleRelease(map_, key);
        } else if (value.flags & key_flag::Layer) {
            table_.LayerRelease(map_, key, redraw);
        } else {
            table_.CharacterRelease(map_, redraw);
        }
        return value.IsCharacter() ? static_cast<char16_t>(value.code) : u'\0';
    }
    std::u16string Type(std::initializer_list<int32_t> keys) {
        std::u16string out;
        for (int32_t key : keys) {
            if (char16_t c = Tap(key)) {
                out.push_back(c);
            }
        }
        return out;
    }

    KeyMap map_;
    KeyTable table_;
};

TEST_F(KeyTableTest, ShiftIsOneShotAndCapsLockStays) {
    EXPECT_EQ(Type({3, 0, 0}), u"Qq");
    EXPECT_FALSE(table_.IsLatched(3));
    EXPECT_EQ(Type({4, 0, 1}), u"QA");
    EXPECT_TRUE(table_.IsLatched(4));
    // Shift with Caps Lock latched gives the unshifted values, once.
    EXPECT_EQ(Type({3, 0, 0}), u"qQ");
    EXPECT_EQ(Type({4, 0}), u"q");
    EXPECT_FALSE(table_.IsLatched(4));
}

TEST_F(KeyTableTest, MissingValuesFallBackByShift) {
    // The one-value key types x everywhere; a/A falls back to A when shifted.
    EXPECT_EQ(Type({2, 3, 2, 5, 2}), u"xxx");
    EXPECT_EQ(Type({5, 1, 5, 3, 1}), u"aA");
}

TEST_F(KeyTableTest, ALayerLastsOneCharacterOrUntilItsKeyAgain) {
    EXPECT_EQ(Type({5, 0, 0}), u"1q");
    EXPECT_EQ(map_.CurrentLayer(), 0);
    Tap(5);
    EXPECT_EQ(map_.CurrentLayer(), 1);
    EXPECT_TRUE(table_.IsLatched(5));
    Tap(5);
    EXPECT_EQ(map_.CurrentLayer(), 0);
    EXPECT_FALSE(table_.IsLatched(5));
    EXPECT_EQ(Type({5, 3, 0}), u"!");
    // Caps Lock stays latched across a layer switch.
    EXPECT_EQ(Type({4, 5, 0, 0}), u"!Q");
    EXPECT_TRUE(table_.IsLatched(4));
}

TEST_F(KeyTableTest, AMapWithoutShiftOrCapsLockNeverShifts) {
    KeyMap plain;
    plain.Parse("0 0 1 1\n0 0 1 1\n0 0 9 9\nq Q\n");
    KeyTable table;
    table.Rebuild(plain, 0, false);
    EXPECT_FALSE(table.ShiftInEffect(plain));
    std::vector<int32_t> redraw;
    table.CharacterRelease(plain, redraw);
    EXPECT_EQ(table.Entry(0)->code, u'q');
}

TEST_F(KeyTableTest, ATurnedMapGivesItsNewArrowCodesAndKeepsTheLatches) {
    Tap(4);
    Tap(5);
    Tap(3);
    ASSERT_TRUE(table_.IsLatched(3) && table_.IsLatched(4) && table_.IsLatched(5));
    ASSERT_EQ(table_.Entry(6)->code, virtual_key::Left);
    struct Case {
        int32_t k;
        uint16_t code;
    };
    // A quarter turn makes the left arrow a down arrow; three more bring it
    // back to the left, through right and up.
    for (const Case& c :
         {Case{1, virtual_key::Down}, Case{1, virtual_key::Right}, Case{1, virtual_key::Up},
          Case{1, virtual_key::Left}, Case{2, virtual_key::Right}, Case{3, virtual_key::Down}}) {
        map_.Turn(c.k, 240, 320);
        table_.Refresh(map_);
        EXPECT_EQ(table_.Entry(6)->code, c.code) << c.k;
        EXPECT_TRUE(table_.IsLatched(3) && table_.IsLatched(4) && table_.IsLatched(5));
        EXPECT_EQ(map_.CurrentLayer(), 1);
    }
    // Layer 1 with Shift and Caps Lock both latched: unshifted.
    EXPECT_EQ(Type({0}), u"1");
}

TEST(HandOff, TheClipboardTextRuleBothWays) {
    struct Case {
        const char16_t* clipboard;
        const char16_t* editor;
        const char16_t* sent;
    };
    // What comes in, what the editor keeps, and what goes back out: a line
    // break always leaves as a single carriage return.
    const Case cases[] = {
        {u"a\r\nb\tc", u"a\u00B6b\u00ACc", u"a\rb\tc"},
        {u"x\ry\nz\r", u"x\u00B6y\nz\u00B6", u"x\ry\nz\r"},
        {u"\r\n\r\n\t", u"\u00B6\u00B6\u00AC", u"\r\r\t"},
        {u"\n\r", u"\n\u00B6", u"\n\r"},
        {u"plain", u"plain", u"plain"},
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        const platform::Text kept = FromClipboardText(c.clipboard);
        EXPECT_EQ(kept, platform::Text(c.editor)) << platform::ToUtf8(c.clipboard);
        EXPECT_EQ(ToClipboardText(kept), platform::Text(c.sent)) << platform::ToUtf8(c.clipboard);
        EXPECT_EQ(ToClipboardText(kept).size(), kept.size());
    }
}

} // namespace
} // namespace tarn
