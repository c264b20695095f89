/*
 * Checks the place and size PlacePanel gives the panel, from the screen and panel sizes, a scale
 * (0 fits the screen's width) and the screen edge.
 */
#include "desktop/PanelWindow.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

TEST(PanelPlacementTest, FitsTheScreenOrTakesTheGivenScale) {
    struct Case {
        int32_t screenWidth{}, screenHeight{}, panelWidth{}, panelHeight{};
        double scale{};
        Edge edge{};
        PanelPlacement want;
    };
    // The height follows the width's factor in whole pixels: 1366 / 240 is about 5.69, times 80
    // gives 455, and 768 - 455 = 313 is the top. Scale 2 centres at (1024 - 480) / 2 = 272. In the
    // last case only the height is cut, 80 to 50.
    const Case cases[] = {
        // Fitted to the width, whole and fractional factors.
        {1920, 1080, 240, 80, 0, Edge::Bottom, {0, 440, 1920, 640}},
        {1366, 768, 240, 80, 0, Edge::Bottom, {0, 313, 1366, 455}},
        {1024, 768, 480, 160, 0, Edge::Top, {0, 0, 1024, 341}},
        // A given scale, centred.
        {1024, 768, 240, 80, 2, Edge::Bottom, {272, 608, 480, 160}},
        // Never taller than the screen.
        {240, 50, 240, 80, 0, Edge::Bottom, {0, 0, 240, 50}},
    };
    for (const Case& c : cases) {
        const PanelPlacement got =
            PlacePanel(c.screenWidth, c.screenHeight, c.panelWidth, c.panelHeight, c.scale, c.edge);
        EXPECT_EQ(got.x, c.want.x) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(got.y, c.want.y) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(got.width, c.want.width) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(got.height, c.want.height) << c.screenWidth << "x" << c.screenHeight;
    }
}

} // namespace
} // namespace desktop
