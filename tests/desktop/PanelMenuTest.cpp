// The panel's menu: which choice lies under each point of the panel, what
// each says at either edge, and a picture with the four choices apart.
#include "desktop/PanelMenu.h"

#include "platform/Device.h"
#include "platform/FontCatalog.h"

#include <gtest/gtest.h>

namespace {

using desktop::Edge;
using desktop::MenuChoice;
using desktop::PanelMenu;

struct PointCase {
    platform::Point point;
    MenuChoice choice = MenuChoice::None;
};

// The 240 x 80 panel: two rows of two cells of 120 x 40.
constexpr PointCase kPoints[] = {
    {{0, 0}, MenuChoice::Settings},     {{119, 39}, MenuChoice::Settings}, {{120, 0}, MenuChoice::OtherEdge},
    {{239, 39}, MenuChoice::OtherEdge}, {{0, 40}, MenuChoice::Hide},       {{119, 79}, MenuChoice::Hide},
    {{120, 40}, MenuChoice::Quit},      {{239, 79}, MenuChoice::Quit},     {{240, 10}, MenuChoice::None},
    {{10, 80}, MenuChoice::None},       {{-1, 10}, MenuChoice::None},
};

TEST(PanelMenuTest, EachPointHasTheChoiceOfItsCell) {
    const PanelMenu menu(240, 80);
    for (const PointCase& entry : kPoints) {
        EXPECT_EQ(menu.ChoiceAt(entry.point), entry.choice) << entry.point.x << "," << entry.point.y;
    }
}

TEST(PanelMenuTest, TheMoveNamesTheOtherEdge) {
    EXPECT_EQ(PanelMenu::Label(MenuChoice::OtherEdge, Edge::Bottom), "Move to the top");
    EXPECT_EQ(PanelMenu::Label(MenuChoice::OtherEdge, Edge::Top), "Move to the bottom");
    EXPECT_EQ(PanelMenu::Label(MenuChoice::Settings, Edge::Top), "Settings");
    EXPECT_EQ(PanelMenu::Label(MenuChoice::Hide, Edge::Top), "Hide");
    EXPECT_EQ(PanelMenu::Label(MenuChoice::Quit, Edge::Top), "Quit");
}

// Every cell has its label drawn in it, and the cells are set apart by a
// gap of the background.
TEST(PanelMenuTest, TheFourChoicesAreDrawnApart) {
    platform::Device device;
    PanelMenu menu(240, 80);
    const platform::Bitmap& picture = menu.Draw(device.fonts(), Edge::Bottom);
    ASSERT_EQ(picture.Width(), 240);
    ASSERT_EQ(picture.Height(), 80);
    const platform::Color background = picture.GetPixel(120, 40);
    EXPECT_EQ(picture.GetPixel(0, 0), background);
    for (const platform::Point corner : {platform::Point{0, 0}, {120, 0}, {0, 40}, {120, 40}}) {
        const platform::Color cell = picture.GetPixel(corner.x + 3, corner.y + 3);
        EXPECT_NE(cell, background);
        // The label: pixels other than the cell's own in its middle band.
        int inked = 0;
        for (int32_t y = corner.y + 10; y < corner.y + 30; ++y) {
            for (int32_t x = corner.x + 10; x < corner.x + 110; ++x) {
                inked += picture.GetPixel(x, y) != cell ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 20) << corner.x << "," << corner.y;
    }
}

} // namespace
