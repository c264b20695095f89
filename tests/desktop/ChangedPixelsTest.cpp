#include "desktop/PanelWindow.h"

#include <cstring>
#include <gtest/gtest.h>

namespace desktop {
namespace {

using platform::Bitmap;
using platform::Rect;

void Paint(Bitmap& bitmap, int32_t x, int32_t y, uint8_t value) {
    std::memset(bitmap.RowFromTop(y) + static_cast<size_t>(x) * 3, value, 3);
}

// The screen holds the panel at (10, 5); the shown picture is the panel's
// last copy. Only the box around the pixels that differ is to be sent.
TEST(ChangedPixelsTest, ShrinksTheDrawnAreaToWhatDiffers) {
    Bitmap screen(60, 40);
    Bitmap shown(30, 20);
    const platform::Point origin{10, 5};
    const Rect whole{0, 0, 30, 20};
    EXPECT_TRUE(ChangedPixels(screen, origin, shown, whole).IsEmpty()) << "nothing changed";

    Paint(screen, 10 + 3, 5 + 4, 200);
    Paint(screen, 10 + 7, 5 + 9, 100);
    const Rect box = ChangedPixels(screen, origin, shown, whole);
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.top, 4);
    EXPECT_EQ(box.right, 8);
    EXPECT_EQ(box.bottom, 10);

    // Only inside the area asked about.
    const Rect part = ChangedPixels(screen, origin, shown, {5, 0, 30, 20});
    EXPECT_EQ(part.left, 7);
    EXPECT_EQ(part.top, 9);
    EXPECT_EQ(part.right, 8);
    EXPECT_EQ(part.bottom, 10);

    // A single changed byte of a pixel counts, at the row's very ends too.
    screen.RowFromTop(5)[10 * 3 + 2] = 1;
    screen.RowFromTop(5 + 19)[size_t{10 + 29} * 3] = 1;
    const Rect ends = ChangedPixels(screen, origin, shown, whole);
    EXPECT_EQ(ends.left, 0);
    EXPECT_EQ(ends.top, 0);
    EXPECT_EQ(ends.right, 30);
    EXPECT_EQ(ends.bottom, 20);
}

TEST(ChangedPixelsTest, PartsOutsideTheSourceNeverCount) {
    Bitmap screen(20, 10);
    Bitmap shown(30, 20);
    // The panel sticks out of the screen on the right and at the bottom.
    Paint(screen, 19, 9, 50);
    const Rect box = ChangedPixels(screen, {5, 3}, shown, {0, 0, 30, 20});
    EXPECT_EQ(box.left, 14);
    EXPECT_EQ(box.top, 6);
    EXPECT_EQ(box.right, 15);
    EXPECT_EQ(box.bottom, 7);
    EXPECT_TRUE(ChangedPixels(screen, {40, 40}, shown, {0, 0, 30, 20}).IsEmpty());
}

} // namespace
} // namespace desktop
