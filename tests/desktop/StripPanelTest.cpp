// The panel's picture with the suggestion strip above the keys: which
// part gets the pen and where, what is copied from the device screen, and
// the strip's cells.
#include "desktop/StripPanel.h"

#include "desktop/SuggestionStrip.h"
#include "platform/Device.h"
#include "platform/FontCatalog.h"

#include <gtest/gtest.h>

namespace {

using desktop::StripPanel;
using desktop::SuggestionStrip;
using Kind = platform::InputEvent::Kind;

TEST(StripPanelTest, ThePenGoesToThePartItWentDownOn) {
    StripPanel panel(240, 80, 20);
    EXPECT_EQ(panel.height(), 100);
    const struct {
        Kind kind = Kind::PenDown;
        platform::Point point;
        StripPanel::Part part = StripPanel::Part::Keys;
        platform::Point moved;
    } events[] = {
        {Kind::PenDown, {10, 19}, StripPanel::Part::Strip, {10, 19}},
        // Dragged down onto the keys, the stroke stays with the strip.
        {Kind::PenMove, {10, 50}, StripPanel::Part::Strip, {10, 50}},
        {Kind::PenUp, {10, 50}, StripPanel::Part::Strip, {10, 50}},
        {Kind::PenDown, {30, 20}, StripPanel::Part::Keys, {30, 0}},
        // A key stroke dragged up over the strip stays with the keys.
        {Kind::PenMove, {30, 5}, StripPanel::Part::Keys, {30, -15}},
        {Kind::PenUp, {30, 99}, StripPanel::Part::Keys, {30, 79}},
        {Kind::DoubleTap, {1, 1}, StripPanel::Part::Strip, {1, 1}},
    };
    for (const auto& e : events) {
        platform::InputEvent event{e.kind, e.point, 0};
        EXPECT_EQ(panel.Route(event), e.part) << e.point.x << "," << e.point.y;
        EXPECT_EQ(event.point, e.moved);
    }
    // Without a strip every point is the keys' own.
    StripPanel keysOnly(240, 80, 0);
    platform::InputEvent event{Kind::PenDown, {5, 0}, 0};
    EXPECT_EQ(keysOnly.Route(event), StripPanel::Part::Keys);
    EXPECT_EQ(event.point, (platform::Point{5, 0}));
}

TEST(StripPanelTest, TheKeysComeFromTheirPlaceOnTheScreenBelowTheStrip) {
    StripPanel panel(240, 80, 20);
    // A screen with the keys at its bottom, each pixel's colour its row.
    auto rowColour = [](int32_t y) {
        return platform::Rgb(static_cast<uint8_t>(y), static_cast<uint8_t>(y >> 8), 1);
    };
    platform::Bitmap screen(240, 320);
    for (int32_t y = 0; y < screen.Height(); ++y) {
        for (int32_t x = 0; x < screen.Width(); ++x) {
            screen.SetPixel(x, y, rowColour(y));
        }
    }
    const platform::Bitmap& picture = panel.picture();
    // Only the part of a change over the keys counts, moved below the strip.
    EXPECT_EQ(panel.TakeKeys(screen, {0, 240}, {10, 200, 50, 250}), (platform::Rect{10, 20, 50, 30}));
    EXPECT_EQ(picture.GetPixel(10, 20), rowColour(240));
    EXPECT_EQ(picture.GetPixel(49, 29), rowColour(249));
    EXPECT_EQ(picture.GetPixel(10, 30), platform::Rgb(0, 0, 0)); // not changed, not copied
    EXPECT_TRUE(panel.TakeKeys(screen, {0, 240}, {0, 0, 240, 240}).IsEmpty());
    EXPECT_EQ(panel.TakeKeys(screen, {0, 240}, {0, 0, 240, 320}), (platform::Rect{0, 20, 240, 100}));
    EXPECT_EQ(picture.GetPixel(239, 99), rowColour(319));
    EXPECT_EQ(picture.GetPixel(0, 0), platform::Rgb(0, 0, 0)); // the strip is its own

    platform::Bitmap strip(240, 20);
    strip.SetPixel(0, 19, platform::Rgb(7, 7, 7));
    EXPECT_EQ(panel.TakeStrip(strip), (platform::Rect{0, 0, 240, 20}));
    EXPECT_EQ(picture.GetPixel(0, 19), platform::Rgb(7, 7, 7));
    EXPECT_EQ(picture.GetPixel(0, 20), rowColour(240));
}

TEST(StripPanelTest, ThreeEqualCellsTheFirstAtTheLeft) {
    const SuggestionStrip strip(240, 20);
    const struct {
        platform::Point point;
        std::optional<int> cell;
    } points[] = {{{0, 0}, 0},
                  {{79, 19}, 0},
                  {{80, 0}, 1},
                  {{159, 10}, 1},
                  {{160, 10}, 2},
                  {{239, 19}, 2},
                  {{240, 10}, std::nullopt},
                  {{10, 20}, std::nullopt},
                  {{-1, 5}, std::nullopt}};
    for (const auto& p : points) {
        EXPECT_EQ(strip.CellAt(p.point), p.cell) << p.point.x << "," << p.point.y;
    }
    EXPECT_EQ(SuggestionStrip::HeightOver(80), 20);
    EXPECT_EQ(SuggestionStrip::HeightOver(160), 40);
}

// The words are drawn in the text colour on the background, each in its
// cell, and the cells beyond the words stay empty.
TEST(StripPanelTest, EachWordIsDrawnInItsCell) {
    platform::Device device;
    SuggestionStrip strip(240, 20);
    desktop::StripLook look;
    look.background = platform::Rgb(10, 20, 30);
    look.text = platform::Rgb(250, 250, 0);
    look.fontName = u"DejaVu Sans";
    const platform::Bitmap& picture = strip.Draw(device.fonts(), look, {u"hello", u"help"});
    auto inked = [&](int cell) {
        const platform::Rect rect = strip.CellRect(cell);
        int count = 0;
        for (int32_t y = rect.top; y < rect.bottom; ++y) {
            for (int32_t x = rect.left + 2; x < rect.right - 2; ++x) {
                count += picture.GetPixel(x, y) != look.background ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(inked(0), 20);
    EXPECT_GT(inked(1), 20);
    EXPECT_EQ(inked(2), 0);
    EXPECT_GT(inked(0), inked(1)); // "hello" is the wider word
}

} // namespace
