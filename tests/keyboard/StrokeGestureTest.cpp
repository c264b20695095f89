#include "quillet/keyboard/StrokeGesture.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

// A key drawn 33 x 17: u = 33 / 8 = 4, so at sensitivity 2 a stroke counts
// from 12 pixels beyond the edge.
constexpr KeyRecord kKey{100, 100, 132, 116, 0, 0};
constexpr platform::Point kDown{116, 108};

TEST(StrokeGesture, ClassesByDirectionAndDistanceBeyondTheEdge) {
    struct Case {
        platform::Point up;
        int32_t sensitivity{};
        StrokeDirection expected{};
    };
    const Case cases[] = {
        {{116, 88}, 2, StrokeDirection::Up},     // top - y = 12
        {{116, 89}, 2, StrokeDirection::None},   // 11
        {{144, 108}, 2, StrokeDirection::Right}, // x - right = 12
        {{143, 108}, 2, StrokeDirection::None},
        {{116, 128}, 2, StrokeDirection::Down}, // y - bottom = 12
        {{116, 127}, 2, StrokeDirection::None},
        {{88, 108}, 2, StrokeDirection::Left}, // left - x = 12
        {{89, 108}, 2, StrokeDirection::None},
        {{116, 96}, 4, StrokeDirection::Up}, // d = 4
        {{116, 97}, 4, StrokeDirection::None},
        {{116, 120}, 0, StrokeDirection::None}, // d = 20
        {{116, 136}, 0, StrokeDirection::Down},
        {{120, 110}, 2, StrokeDirection::None},  // released on the key
        {{132, 108}, 5, StrokeDirection::Right}, // d = 0: the right edge is outside
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyStroke(kKey, kDown, c.up, c.sensitivity), c.expected)
            << c.up.x << "," << c.up.y << " at " << c.sensitivity;
    }
}

TEST(StrokeGesture, DiagonalsFallIntoTheSectorsOfTheRule) {
    // Exactly 45 degrees down-right is right; exactly 135 degrees is left;
    // exactly -45 degrees (up-right) is right, -135 degrees is left.
    constexpr platform::Point down{116, 108};
    EXPECT_EQ(ClassifyStroke(kKey, down, {156, 148}, 2), StrokeDirection::Right);
    EXPECT_EQ(ClassifyStroke(kKey, down, {76, 148}, 2), StrokeDirection::Left);
    EXPECT_EQ(ClassifyStroke(kKey, down, {156, 68}, 2), StrokeDirection::Right);
    EXPECT_EQ(ClassifyStroke(kKey, down, {76, 68}, 2), StrokeDirection::Left);
    // Steeper than 45 degrees is up or down, judged by the top or bottom edge.
    EXPECT_EQ(ClassifyStroke(kKey, down, {150, 60}, 2), StrokeDirection::Up);
    EXPECT_EQ(ClassifyStroke(kKey, down, {80, 150}, 2), StrokeDirection::Down);
}

} // namespace
} // namespace quillet
