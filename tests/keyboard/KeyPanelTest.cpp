/*
 * Drives a KeyPanel on a test device and checks its drawing, pen handling and picture slots pixel
 * by pixel. The fixture writes a small skin with known colours, Configure fills the panel from it,
 * and Create gives the panel a window. Tests change keys_ directly, since the panel draws from
 * that very array. They then look at the result in one of two ways: Draw renders into a fresh
 * bitmap at once, while ScreenPixel shows what the window itself has painted.
 */
#include "quillet/keyboard/KeyPanel.h"

#include "TestSkin.h"
#include "platform/Device.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/Screen.h"
#include "platform/Sounds.h"
#include "platform/WindowManager.h"
#include "quillet/host/ModuleState.h"
#include "skin/ModuleValues.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace quillet {
namespace {

using platform::Bitmap;
using platform::Color;
using platform::DrawingContext;
using platform::Rgb;
using testing::ColumnColor;

// One pixel has to tell which half, border or background was drawn, so these colours all differ.
// Faces behind counted text also need a red value of at most 100: CountText would take kPressed,
// red 160, for text, but not kPlainFace, red 20.
constexpr Color kBackground = Rgb(1, 2, 3);
constexpr Color kNormal = Rgb(40, 40, 160);
constexpr Color kPressed = Rgb(160, 40, 40);
constexpr Color kBorder = Rgb(0, 0, 90);
constexpr Color kPlainFace = Rgb(20, 20, 20);
constexpr Color kTextColor = Rgb(255, 255, 255);

class KeyPanelTest : public ::testing::Test {
  protected:
    // Module state outlives a single test, so it is reset first; the preferences, install folder
    // and screen values set afterwards must not be lost to that reset.
    explicit KeyPanelTest(const platform::DeviceConfig& config = {}) : device_(config) {
        device_.MakeCurrent();
        ResetModuleState();
        ModulePreferences().SkinName = u"test";
        SetInstallFolder(u"\\Q");
        skin::Module().SetScreen(config.screenHeight, config.dpi);
        // The folder "Q" below the device's root is what the module sees as "\Q", so these
        // pictures are found under "\Q\SIP\Skins".
        testing::WriteSkin(
            device_, "Q", "test",
            {{"Face", "face.png", 1, testing::MakeFace(21, 17, kNormal, kPressed, kBorder)},
             {"Plain", "plain.png", 1, testing::MakeFace(41, 21, kPlainFace, kPlainFace, kPlainFace)},
             {"Strip", "strip.png", 6, testing::MakeStrip(6, 16, 16)}},
            {{"KB_Text_color", kTextColor}});
        // Key 0 spans 0 to 20 by 0 to 16 and is drawn inclusively, 21 x 17 like face.png, so
        // nothing is stretched. Key 2 is drawn 97 wide and stretches the 41-wide plain face. Its
        // glyph {0, 5} means frame 5 of strip 0.
        keys_ = {{
            {0, 0, 20, 16, 0, 0, {kNoGlyph, 0}},
            {20, 0, 40, 16, 0, 0, {kNoGlyph, 0}},
            {0, 20, 96, 40, 1, 0, {0, 5}},
            {100, 20, 140, 40, 1, 0, {kLabelGlyph, 0}, u"&Ab"},
            {150, 20, 190, 40, 1, 0, {kNoGlyph, 0}, u"X"},
        }};
    }

    // The order of the two AddFace calls gives the face numbers the key table uses: face.png
    // becomes 0 and plain.png 1. A failed ASSERT returns from this function only, so the caller
    // carries on after it.
    void Configure() {
        panel_.SetBackground(kBackground);
        panel_.SetKeyTable(keys_);
        ASSERT_EQ(panel_.AddStrip(u"\\Q\\SIP\\Skins\\strip.png", 6), 1);
        ASSERT_EQ(panel_.AddFace(u"\\Q\\SIP\\Skins\\face.png"), 1);
        ASSERT_EQ(panel_.AddFace(u"\\Q\\SIP\\Skins\\plain.png"), 1);
        panel_.SetLabelFont(u"Tahoma", 13);
    }

    // The window lies at the screen's origin, so panel and screen coordinates are the same and
    // ScreenPixel needs no offset.
    void Create() {
        Configure();
        ASSERT_TRUE(panel_.Create(u"", platform::style::Popup | platform::style::Visible, {0, 0, 240, 80},
                                  platform::kNoWindow, 0));
        // The first painting waits in the event loop; without this the screen would not yet show
        // the keys.
        device_.loop().RunUntilIdle();
    }

    // Needs no repaint of the window: a flag, label or glyph changed in keys_ shows in the next
    // bitmap.
    Bitmap Draw() {
        Bitmap out(240, 80);
        DrawingContext context(out);
        panel_.DrawPanel(context);
        return out;
    }

    Color ScreenPixel(int32_t x, int32_t y) { return device_.screen().bitmap().GetPixel(x, y); }

    // Goes straight to the window instead of through the event loop, so the handler has finished
    // when this returns.
    void Send(uint32_t message, int32_t x, int32_t y) {
        device_.windows().Send(panel_.Handle(), message, 0, platform::MakeLParam(x, y));
    }

    // The panel refers to keys_ and lives on device_. Members are destroyed in reverse order, so
    // the panel must stay declared after both.
    platform::Device device_;
    std::array<KeyRecord, 5> keys_;
    KeyPanel panel_;
};

// Source columns 0..39 of a half copied into `width` columns.
std::vector<int32_t> StretchedColumns(int32_t sourceWidth, int32_t width) {
    // The red value of each source pixel is its column number, so reading red from the output
    // tells which source column landed at each place. One row is enough, as only the width is
    // stretched here.
    Bitmap source = testing::MakeColumns(sourceWidth, 4);
    Bitmap out(width, 4);
    DrawingContext context(out);
    KeyPanel::StretchFace(context, source, 0, 0, sourceWidth, {0, 0, width, 4});
    std::vector<int32_t> columns;
    columns.reserve(static_cast<size_t>(width));
    for (int32_t x = 0; x < width; ++x) {
        columns.push_back(platform::RedOf(out.GetPixel(x, 1)));
    }
    return columns;
}

TEST(KeyPanelStretch, KeepsTheEndsAndRepeatsTheMiddle) {
    // Both ends are included: range(32, 39) gives eight columns.
    auto range = [](int32_t from, int32_t to) {
        std::vector<int32_t> columns;
        for (int32_t x = from; x <= to; ++x) {
            columns.push_back(x);
        }
        return columns;
    };
    auto join = [](std::vector<std::vector<int32_t>> parts) {
        std::vector<int32_t> all;
        for (auto& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    struct Case {
        int32_t sourceWidth;
        int32_t width;
        std::vector<int32_t> expected;
    };
    // A 40-wide source has ends of 10 columns and a middle of 20. At 45 wide, 25 columns remain
    // between the ends: one whole middle and the first 5 columns of another, 10 to 14. At 15 wide
    // the right end starts at column 5 and covers half of the left one. At 8 wide it starts at -2,
    // so its columns 30 and 31 fall outside.
    const Case cases[] = {
        {21, 21, range(0, 20)},                                                     // as wide: unchanged
        {40, 20, join({range(0, 9), range(30, 39)})},                               // narrower: the two ends
        {40, 60, join({range(0, 9), range(10, 29), range(10, 29), range(30, 39)})}, // wider: middle twice
        {40, 45, join({range(0, 9), range(10, 29), range(10, 14), range(30, 39)})}, // last middle cut
        // Narrower than both ends: the right end is copied last and wins.
        {40, 15, join({range(0, 4), range(30, 39)})},
        {40, 8, range(32, 39)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StretchedColumns(c.sourceWidth, c.width), c.expected)
            << c.sourceWidth << " into " << c.width;
    }
}

TEST(KeyPanelStretch, AFaceWithoutAMiddleIsScaledWhole) {
    // Three columns leave nothing to repeat between the ends, so each one is widened to three
    // pixels instead.
    std::vector<int32_t> columns = StretchedColumns(3, 9);
    EXPECT_EQ(columns, (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
}

TEST_F(KeyPanelTest, DrawsFacesOnePixelBeyondTheRectangle) {
    Create();
    Bitmap out = Draw();
    EXPECT_EQ(out.GetPixel(200, 70), kBackground);
    // Key 0 spans 0..20 by 0..16 inclusive: its face half is copied as is.
    EXPECT_EQ(out.GetPixel(0, 0), kBorder);
    EXPECT_EQ(out.GetPixel(5, 5), kNormal);
    EXPECT_EQ(out.GetPixel(0, 16), kBorder);
    EXPECT_EQ(out.GetPixel(5, 17), kBackground);
    // Key 1 starts at its neighbour's drawn right edge and covers it.
    EXPECT_EQ(out.GetPixel(20, 5), kBorder);
    EXPECT_EQ(out.GetPixel(40, 5), kBorder);
    EXPECT_EQ(out.GetPixel(41, 5), kBackground);
}

TEST_F(KeyPanelTest, PressedOrLockedKeysDrawThePressedHalf) {
    Create();
    // Key 0 and key 1 take different flags so that each is shown to select the pressed half by
    // itself.
    keys_[0].flags = key_flag::Pressed;
    keys_[1].flags = key_flag::Locked;
    Bitmap out = Draw();
    EXPECT_EQ(out.GetPixel(5, 5), kPressed);
    EXPECT_EQ(out.GetPixel(30, 5), kPressed);
    // A bit other than Pressed and Locked must leave the normal half showing, so the flags have to
    // be tested by mask and not against zero.
    keys_[0].flags = 0x02;
    EXPECT_EQ(Draw().GetPixel(5, 5), kNormal);
}

TEST_F(KeyPanelTest, DrawsFrameFiveOfASixFrameStripCentredWithMagentaLeftOut) {
    Create();
    Bitmap out = Draw();
    // Key 2 is 97 x 21 drawn; the 16 x 16 frame sits at (0 + 81 / 2, 20 + 5 / 2).
    const int32_t x = 40;
    // Both divisions round down: 81 / 2 gives 40 and 5 / 2 gives 2.
    const int32_t y = 22;
    EXPECT_EQ(out.GetPixel(x, y), kPlainFace) << "magenta is transparent";
    // Frame 5 starts at strip column 5 * 16 = 80, so its second column is 81 and its last 95. The
    // pixels just outside the frame must keep the face colour, which shows that no neighbouring
    // frame spills in.
    EXPECT_EQ(out.GetPixel(x + 1, y), ColumnColor(81));
    EXPECT_EQ(out.GetPixel(x + 15, y + 15), ColumnColor(95));
    EXPECT_EQ(out.GetPixel(x - 1, y + 1), kPlainFace);
    EXPECT_EQ(out.GetPixel(x + 16, y + 1), kPlainFace);
    EXPECT_EQ(out.GetPixel(x + 1, y + 16), kPlainFace);
}

TEST_F(KeyPanelTest, PressedGlyphsMoveByTheDisplayScale) {
    Create();
    keys_[2].flags = key_flag::Pressed;
    Bitmap out = Draw();
    // At scale 1 the glyph moves from (40, 22) to (41, 23). Its top left pixel is magenta and lets
    // the face through; the pixel below it already has the colour of column 80.
    EXPECT_EQ(out.GetPixel(41, 23), kPlainFace) << "magenta is transparent";
    EXPECT_EQ(out.GetPixel(41, 24), ColumnColor(80));
}

// Pixels of the area that the white text colour reached, fully or in part.
int32_t CountText(const Bitmap& bitmap, const platform::Rect& area) {
    // The right and bottom of the area are left out, so callers pass 141 and 41 for a key drawn up
    // to 140 and 40.
    int32_t count = 0;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        for (int32_t x = area.left; x < area.right; ++x) {
            count += platform::RedOf(bitmap.GetPixel(x, y)) > 100 ? 1 : 0;
        }
    }
    return count;
}

TEST_F(KeyPanelTest, LabelsOnlyOnLabelKeys) {
    Create();
    Bitmap out = Draw();
    EXPECT_GT(CountText(out, {100, 20, 141, 41}), 0);
    EXPECT_EQ(CountText(out, {150, 20, 191, 41}), 0) << "0xFE shows only the face";

    // A label key without a label is allowed and shows its face alone.
    keys_[3].label = nullptr;
    EXPECT_EQ(CountText(Draw(), {100, 20, 141, 41}), 0);
}

TEST_F(KeyPanelTest, AnAmpersandIsDrawnAsACharacter) {
    Create();
    // The label is nothing but an ampersand: if it were taken as the mark for an underlined
    // letter, no pixel would be drawn.
    keys_[3].label = u"&";
    EXPECT_GT(CountText(Draw(), {100, 20, 141, 41}), 0);
}

TEST_F(KeyPanelTest, HitTestIncludesLeftAndTopOnly) {
    // Hit testing needs only the key table, so no window is created.
    Configure();
    struct Case {
        platform::Point point;
        int32_t key{};
    };
    // Unlike drawing, hit testing leaves out the right and bottom edges. Column 20, where the
    // drawings of keys 0 and 1 overlap, therefore belongs to key 1 alone, and a point never hits
    // both.
    const Case cases[] = {
        {{0, 0}, 0},   {{19, 15}, 0}, {{20, 0}, 1},  {{39, 15}, 1},  {{40, 0}, -1},
        {{5, 16}, -1}, {{0, 20}, 2},  {{95, 39}, 2}, {{96, 30}, -1}, {{-1, 0}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(panel_.HitTest(c.point), c.key) << c.point.x << "," << c.point.y;
    }
}

TEST_F(KeyPanelTest, PenDownPressesTheKeyAndCapturesThePen) {
    Create();
    ASSERT_EQ(ScreenPixel(5, 5), kNormal);
    Send(platform::msg::PenDown, 25, 5);
    EXPECT_EQ(PressedKey(), 1);
    // The panel marks the press in the caller's own key table, not in a copy.
    EXPECT_EQ(keys_[1].flags, key_flag::Pressed);
    EXPECT_EQ(device_.windows().GetCapture(), panel_.Handle());
    // Only the inner part is redrawn; the border of the full drawing stays.
    EXPECT_EQ(ScreenPixel(25, 5), kPressed);
    EXPECT_EQ(ScreenPixel(21, 1), kPressed);
    EXPECT_EQ(ScreenPixel(20, 0), kBorder);
    EXPECT_EQ(ScreenPixel(40, 16), kBorder);
    EXPECT_EQ(ScreenPixel(5, 5), kNormal);

    Send(platform::msg::PenUp, 25, 5);
    EXPECT_EQ(PressedKey(), kNoKey);
    EXPECT_EQ(keys_[1].flags, 0u);
    EXPECT_EQ(device_.windows().GetCapture(), platform::kNoWindow);
    EXPECT_EQ(ScreenPixel(25, 5), kNormal);
}

TEST_F(KeyPanelTest, PenDownOutsideTheKeysDoesNothing) {
    Create();
    Send(platform::msg::PenDown, 200, 70);
    EXPECT_EQ(PressedKey(), kNoKey);
    EXPECT_EQ(device_.windows().GetCapture(), platform::kNoWindow);
    // A pen that comes up without having pressed a key must be harmless too.
    Send(platform::msg::PenUp, 200, 70);
    EXPECT_EQ(PressedKey(), kNoKey);
}

TEST_F(KeyPanelTest, DoubleTapPressesLikeAPenDown) {
    Create();
    Send(platform::msg::DoubleTap, 5, 5);
    EXPECT_EQ(PressedKey(), 0);
    EXPECT_EQ(keys_[0].flags, key_flag::Pressed);
}

TEST_F(KeyPanelTest, KeySoundPlaysOnPenDownWhenSwitchedOn) {
    std::filesystem::create_directories(device_.root() / "Q" / "Sounds");
    // The length is given because the text holds zero bytes, at the first of which a plain string
    // literal would end. The temporary stream is closed at the end of the statement, so the file
    // is complete before the pen goes down.
    std::ofstream(device_.root() / "Q" / "Sounds" / "click.wav", std::ios::binary)
        << std::string("RIFF\x24\0\0\0WAVEfmt ", 16);
    ModulePreferences().KeySoundName = u"click";
    Create();
    Send(platform::msg::PenDown, 5, 5);
    Send(platform::msg::PenUp, 5, 5);
    EXPECT_TRUE(device_.sounds().Played().empty());

    // The same window goes on being used, so the switch has to be read at each pen down and not
    // once at creation.
    ModulePreferences().KeySoundOn = 1;
    Send(platform::msg::PenDown, 5, 5);
    ASSERT_EQ(device_.sounds().Played().size(), 1u);
    EXPECT_EQ(device_.sounds().Played()[0].path, u"\\Q\\Sounds\\click.wav");
    EXPECT_EQ(device_.sounds().Played()[0].flags, 0x20001u);
}

TEST_F(KeyPanelTest, DestroyingTheWindowReleasesEverything) {
    Create();
    // The key is still held when the window goes, so the pressed key must be cleared without a pen
    // up.
    Send(platform::msg::PenDown, 5, 5);
    std::weak_ptr<const platform::Font> font = panel_.labelFont();
    panel_.Destroy();
    EXPECT_EQ(panel_.faceCount(), 0);
    EXPECT_EQ(panel_.stripCount(), 0);
    EXPECT_EQ(panel_.keyCount(), 0);
    EXPECT_TRUE(panel_.keys().empty());
    EXPECT_EQ(panel_.labelFont(), nullptr);
    EXPECT_EQ(panel_.face(0).bitmap(), nullptr);
    EXPECT_EQ(panel_.strip(0).bitmap(), nullptr);
    EXPECT_EQ(PressedKey(), kNoKey);
    // The window can be configured and created again; the key flags are
    // the table's and stay as they were.
    Create();
    EXPECT_EQ(Draw().GetPixel(5, 5), kPressed);
    keys_[0].flags = 0;
    EXPECT_EQ(Draw().GetPixel(5, 5), kNormal);
}

TEST_F(KeyPanelTest, MissingPicturesCountButAreNotDrawn) {
    // A picture that fails to load still takes its slot, so later faces keep the numbers the key
    // table expects: here face.png becomes face 2.
    EXPECT_EQ(panel_.AddFace(u"\\Q\\missing.png"), 0);
    EXPECT_EQ(panel_.AddFace(u""), 0);
    EXPECT_EQ(panel_.AddFace(u"\\Q\\SIP\\Skins\\face.png"), 1);
    EXPECT_EQ(panel_.faceCount(), 3);
    for (int i = 3; i < KeyPanel::kMaxFaces; ++i) {
        panel_.AddFace(u"\\Q\\SIP\\Skins\\face.png");
    }
    // Once all slots are taken, 0 means that nothing was added, whereas for a missing picture the
    // count still grows. The result alone does not tell the two apart.
    EXPECT_EQ(panel_.AddFace(u"\\Q\\SIP\\Skins\\face.png"), 0);
    EXPECT_EQ(panel_.faceCount(), KeyPanel::kMaxFaces);

    EXPECT_EQ(panel_.AddStrip(u"\\Q\\nothing.png", 3), 0);
    EXPECT_EQ(panel_.stripCount(), 1);
    EXPECT_EQ(panel_.frameCount(0), 3);

    // Key 0 names face 0, which is missing: the background shows.
    panel_.SetBackground(kBackground);
    // Only key 0 is passed on, so that the other keys do not ask for faces and strips this test
    // has not set up.
    panel_.SetKeyTable(std::span<KeyRecord>(keys_).first(1));
    ASSERT_TRUE(panel_.Create(u"", platform::style::Popup | platform::style::Visible, {0, 0, 240, 80},
                              platform::kNoWindow, 0));
    EXPECT_EQ(Draw().GetPixel(5, 5), kBackground);
}

TEST_F(KeyPanelTest, StripsWithoutFramesOrFramesPastTheEndDrawNothing) {
    Create();
    const Bitmap before = Draw();
    // Six frames are numbered 0 to 5, so 6 is the first one past the end.
    keys_[2].glyph.frame = 6;
    // The whole bitmap is compared, with the 16 x 16 glyph area replaced by the face colour, so a
    // stray pixel anywhere else fails as well.
    EXPECT_EQ(Draw(), [&] {
        Bitmap expected = before;
        for (int32_t y = 22; y < 38; ++y) {
            for (int32_t x = 40; x < 56; ++x) {
                expected.SetPixel(x, y, kPlainFace);
            }
        }
        return expected;
    }());
}

// The same key table and skin at 192 dpi. The table is used as it stands, so the glyph starts from
// the same place as at scale 1.
class KeyPanelVgaTest : public KeyPanelTest {
  protected:
    KeyPanelVgaTest() : KeyPanelTest({480, 640, 192, {}}) {}
};

TEST_F(KeyPanelVgaTest, PressedGlyphsMoveByTwo) {
    ASSERT_EQ(DisplayScale(), 2);
    Create();
    keys_[2].flags = key_flag::Locked;
    // The glyph moves from (40, 22) to (42, 24), and its corner there is magenta, so the pixel
    // below is read. The flag is Locked this time, which must move the glyph just as Pressed does.
    EXPECT_EQ(Draw().GetPixel(42, 25), ColumnColor(80));
}

} // namespace
// A panel with autotext on, as the alphabet is.
class AutotextPanel : public KeyPanel {
  public:
    AutotextPanel() { SetSenderAutotext(1); }
};

TEST(KeyPanelSender, RepeatAndCallbackAreThePanelsOwn) {
    // Neither panel has a window or a device; these settings must work before Create.
    AutotextPanel panel;
    panel.SetRepeat(1, 400, 50);
    EXPECT_EQ(panel.repeatOn(), 1);
    EXPECT_EQ(panel.repeatDelay(), 400);
    EXPECT_EQ(panel.repeatInterval(), 50);
    EXPECT_EQ(panel.sender().autotext(), 1);
    panel.AttachCallback(nullptr);
    EXPECT_EQ(panel.sender().autotext(), 1) << "the autotext flag survives a new callback";
    // A plain panel shows that autotext is off unless asked for and that attaching a callback does
    // not switch it on.
    KeyPanel plain;
    plain.AttachCallback(nullptr);
    EXPECT_EQ(plain.sender().autotext(), 0);
}

} // namespace quillet
