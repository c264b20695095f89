#include "desktop/PanelWindow.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

TEST(PanelPlacementTest, FitsTheMonitorOrTakesTheGivenScale) {
    struct Case {
        PanelPlacement monitor;
        int32_t panelWidth{}, panelHeight{};
        double scale{};
        Edge edge{};
        PanelPlacement want;
    };
    const Case cases[] = {
        // A wide monitor: the whole width would be more than a third of its
        // height, so a third of the height, narrower and centred.
        {{0, 0, 1920, 1080}, 240, 80, 0, Edge::Bottom, {420, 720, 1080, 360}},
        {{0, 0, 1366, 768}, 240, 80, 0, Edge::Bottom, {299, 512, 768, 256}},
        {{0, 0, 3840, 2160}, 240, 80, 0, Edge::Top, {840, 0, 2160, 720}},
        {{0, 0, 1024, 768}, 480, 160, 0, Edge::Top, {128, 0, 768, 256}},
        // A tall monitor: the whole width.
        {{0, 0, 1080, 1920}, 240, 80, 0, Edge::Bottom, {0, 1560, 1080, 360}},
        {{0, 0, 768, 1366}, 240, 80, 0, Edge::Top, {0, 0, 768, 256}},
        // A monitor that is not at the screen's corner: on it.
        {{1920, 0, 1280, 1024}, 240, 80, 0, Edge::Bottom, {2048, 683, 1023, 341}},
        {{0, 1080, 1920, 1200}, 240, 80, 0, Edge::Top, {360, 1080, 1200, 400}},
        // A given scale, centred.
        {{0, 0, 1024, 768}, 240, 80, 2, Edge::Bottom, {272, 608, 480, 160}},
        {{100, 50, 1024, 768}, 240, 80, 1.5, Edge::Top, {432, 50, 360, 120}},
        // Never taller than the monitor.
        {{0, 0, 240, 50}, 240, 80, 1, Edge::Bottom, {0, 0, 240, 50}},
    };
    for (const Case& c : cases) {
        const PanelPlacement got = PlacePanel(c.monitor, c.panelWidth, c.panelHeight, c.scale, c.edge);
        SCOPED_TRACE(testing::Message() << c.monitor.width << "x" << c.monitor.height << "+" << c.monitor.x
                                        << "+" << c.monitor.y << " scale " << c.scale);
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
        EXPECT_EQ(got.width, c.want.width);
        EXPECT_EQ(got.height, c.want.height);
        EXPECT_LE(got.height, c.scale > 0 ? c.monitor.height : c.monitor.height / 3);
    }
}

} // namespace
} // namespace desktop
