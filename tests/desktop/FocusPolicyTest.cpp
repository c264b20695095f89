// The focus policy: what the panel does as fields take and leave the
// focus, the user is on the panel, and fields lie under it; on the
// device's clock, which only moves when the test moves it.
#include "desktop/FocusPolicy.h"

#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/EventLoop.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using desktop::Edge;
using desktop::FocusPolicy;
using desktop::FocusReport;

// A 1000 x 800 output with a panel 200 high at either edge.
constexpr platform::Rect kBottomPanel{0, 600, 1000, 800};
constexpr platform::Rect kTopPanel{0, 0, 1000, 200};
constexpr platform::Rect kFieldHigh{100, 100, 400, 130};
constexpr platform::Rect kFieldLow{100, 700, 400, 730};
constexpr platform::Rect kFieldTall{100, 100, 400, 700}; // under either

enum class Act { Text, Private, Other, Wait, Pointer, NoPointer, Hold, Release, UserHide, UserShow, Unknown };

struct Step {
    Act act;
    uint64_t ms = 0; // for Wait: how long
    std::optional<platform::Rect> area{};
    bool shown = false;       // after the step
    Edge edge = Edge::Bottom; // where the panel docks after it (home: Bottom)
};

struct Story {
    std::string name;
    std::vector<Step> steps;
};

const uint64_t kDelay = FocusPolicy::kHideDelayMs;

const Story kStories[] = {
    {"a text field shows at once, leaving hides after the delay",
     {{Act::Text, 0, kFieldHigh, true},
      {Act::Other, 0, {}, true},
      {Act::Wait, kDelay - 1, {}, true},
      {Act::Wait, 1, {}, false}}},
    {"moving between two fields within the delay never hides",
     {{Act::Text, 0, kFieldHigh, true},
      {Act::Other, 0, {}, true},
      {Act::Wait, kDelay / 2, {}, true},
      {Act::Text, 0, kFieldHigh, true},
      {Act::Wait, kDelay * 3, {}, true}}},
    {"the pointer over the panel holds the hide off until it leaves",
     {{Act::Text, 0, kFieldHigh, true},
      {Act::Pointer, 0, {}, true},
      {Act::Other, 0, {}, true},
      {Act::Wait, kDelay * 3, {}, true},
      {Act::NoPointer, 0, {}, true},
      {Act::Wait, kDelay, {}, false}}},
    {"a held key holds the hide off until it is let go",
     {{Act::Text, 0, kFieldHigh, true},
      {Act::Hold, 0, {}, true},
      {Act::Other, 0, {}, true},
      {Act::Wait, kDelay * 2, {}, true},
      {Act::Release, 0, {}, true},
      {Act::Wait, kDelay, {}, false}}},
    {"a field under the panel docks it at the other edge while it has the focus",
     {{Act::Text, 0, kFieldLow, true, Edge::Top},
      {Act::Text, 0, kFieldHigh, true, Edge::Bottom},
      {Act::Text, 0, kFieldLow, true, Edge::Top},
      {Act::Other, 0, {}, true, Edge::Bottom}}},
    {"a field under either edge, or of unknown extents, leaves the panel at home",
     {{Act::Text, 0, kFieldTall, true, Edge::Bottom}, {Act::Text, 0, {}, true, Edge::Bottom}}},
    {"a private field shows the panel",
     {{Act::Private, 0, kFieldHigh, true}, {Act::Other, 0, {}, true}, {Act::Wait, kDelay, {}, false}}},
    {"the user's hide holds until a field next takes the focus",
     {{Act::Text, 0, kFieldHigh, true},
      {Act::UserHide, 0, {}, false},
      {Act::Wait, kDelay * 2, {}, false},
      {Act::Text, 0, kFieldHigh, true}}},
    {"the user's show holds until the focus next leaves a field",
     {{Act::UserShow, 0, {}, true},
      {Act::Wait, kDelay * 2, {}, true},
      {Act::Other, 0, {}, true},
      {Act::Wait, kDelay, {}, false}}},
    {"a watcher that can no longer tell the focus leaves the panel shown for good",
     {{Act::Other, 0, {}, false},
      {Act::Unknown, 0, {}, true},
      {Act::Other, 0, {}, true},
      {Act::Wait, kDelay * 2, {}, true},
      {Act::Text, 0, kFieldLow, true, Edge::Bottom}}},
};

class FocusPolicyTest : public testing::TestWithParam<Story> {};

TEST_P(FocusPolicyTest, PanelFollowsTheStory) {
    platform::Device device;
    platform::Clock& clock = device.clock();
    FocusPolicy policy(true);
    EXPECT_FALSE(policy.shown()) << "following, it starts hidden";
    bool pointer = false;
    int index = 0;
    for (const Step& step : GetParam().steps) {
        switch (step.act) {
        case Act::Text:
        case Act::Private:
            policy.Report({true, step.act == Act::Private, step.area}, clock.Now());
            break;
        case Act::Other:
            policy.Report({}, clock.Now());
            break;
        case Act::Wait:
            device.loop().RunFor(static_cast<uint32_t>(step.ms));
            break;
        case Act::Pointer:
        case Act::NoPointer:
            pointer = step.act == Act::Pointer;
            break;
        case Act::Hold:
        case Act::Release:
            policy.SetKeyHeld(step.act == Act::Hold);
            break;
        case Act::UserHide:
        case Act::UserShow:
            policy.SetWanted(step.act == Act::UserShow);
            break;
        case Act::Unknown:
            policy.FocusUnknown();
            break;
        }
        policy.Update(clock.Now(), pointer);
        EXPECT_EQ(policy.shown(), step.shown) << "step " << index;
        EXPECT_EQ(policy.DockEdge(Edge::Bottom, kBottomPanel, kTopPanel), step.edge) << "step " << index;
        if (policy.NextUpdate()) {
            EXPECT_GT(*policy.NextUpdate(), clock.Now()) << "a pending hide lies ahead, step " << index;
        }
        ++index;
    }
}

INSTANTIATE_TEST_SUITE_P(Stories, FocusPolicyTest, testing::ValuesIn(kStories),
                         [](const testing::TestParamInfo<Story>& info) {
                             std::string name;
                             for (const char c : info.param.name) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(FocusPolicyFollowingTest, NotFollowingTheFocusKeepsThePanelShown) {
    FocusPolicy policy(false);
    policy.Report({}, 0);
    policy.Update(10 * FocusPolicy::kHideDelayMs, false);
    EXPECT_TRUE(policy.shown());
    policy.SetFollowing(true, 0);
    policy.Update(FocusPolicy::kHideDelayMs, false);
    EXPECT_FALSE(policy.shown()) << "turned on with no field focused, it hides after the delay";
    policy.SetFollowing(false, FocusPolicy::kHideDelayMs);
    EXPECT_TRUE(policy.shown()) << "turned off, it shows";
}

} // namespace
