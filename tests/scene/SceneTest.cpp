/*
 * Draws the scene anew for each test on its own device, then checks the resulting bitmap. Text is
 * measured with the font it should have been drawn in, and the bounding box of its ink is compared
 * with the cell that measurement gives. Shapes and copied pictures are checked at chosen pixels or
 * over their whole area. Rectangles are half-open: right and bottom lie one past the last pixel,
 * so the last column is read at right - 1.
 */
#include "tools/scene/Scene.h"

#include "platform/Device.h"
#include "platform/FontCatalog.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace scene;

namespace {

// Bounding box of the pixels in area that are not the background.
Rect InkIn(const Bitmap& bitmap, const Rect& area) {
    // Stays a default Rect when the area holds nothing but background. Inside refuses an empty
    // box, so text that was not drawn fails its test.
    Rect box;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        for (int32_t x = area.left; x < area.right; ++x) {
            if (bitmap.GetPixel(x, y) != kBackground) {
                // A pixel joins as a 1 by 1 rectangle: ink at (5, 7) and (9, 7) gives {5, 7, 10,
                // 8}.
                box = box.Union({x, y, x + 1, y + 1});
            }
        }
    }
    return box;
}

bool Inside(const Rect& inner, const Rect& outer) {
    return !inner.IsEmpty() && inner.left >= outer.left && inner.top >= outer.top &&
           inner.right <= outer.right && inner.bottom <= outer.bottom;
}

class SceneTest : public ::testing::Test {
  protected:
    Size ExtentOf(const Text& text, const FontSpec& spec) {
        return device.fonts().Create(spec)->Extent(text);
    }

    Device device;
    // Members are initialised in declaration order, and the comma expression makes the device
    // current before DrawScene runs. Keep device above bitmap.
    Bitmap bitmap = (device.MakeCurrent(), DrawScene());
};

} // namespace

TEST_F(SceneTest, TextsLieInTheirCells) {
    Size first = ExtentOf(kFirstText, {u"Tahoma", kFirstHeight});
    Rect firstCell{kFirstTextAt.x, kFirstTextAt.y, kFirstTextAt.x + first.cx, kFirstTextAt.y + first.cy};
    EXPECT_TRUE(Inside(InkIn(bitmap, {0, 0, kWidth, kSecondTextAt.y}), firstCell));

    Size second = ExtentOf(kSecondText, {u"DejaVu Serif", kSecondHeight, 700, true});
    Rect secondCell{kSecondTextAt.x, kSecondTextAt.y, kSecondTextAt.x + second.cx,
                    kSecondTextAt.y + second.cy};
    Rect secondInk = InkIn(bitmap, {0, kSecondTextAt.y, kWidth, kStickerGroundRect.top});
    EXPECT_TRUE(Inside(secondInk, secondCell));
    // Containment alone would accept a single glyph, so the ink must also span over 80 percent of
    // the measured width: more than 80 pixels for a cell of 100.
    EXPECT_GT(secondInk.Width(), second.cx * 8 / 10);

    // Upward: the cell stands right of the start point and ends there.
    Size rotated = ExtentOf(kRotatedText, {u"Tahoma", kRotatedHeight});
    // A quarter turn swaps the extent: text measuring 50 by 12 takes the 12 columns from the start
    // point rightwards and the 50 rows above it.
    Rect rotatedCell{kRotatedTextAt.x, kRotatedTextAt.y - rotated.cx, kRotatedTextAt.x + rotated.cy,
                     kRotatedTextAt.y};
    // Other ink from column 280 on would stretch this box beyond the cell, so the strip must hold
    // the rotated text alone.
    Rect rotatedInk = InkIn(bitmap, {280, 0, kWidth, kHeight});
    EXPECT_TRUE(Inside(rotatedInk, rotatedCell));
    EXPECT_GT(rotatedInk.Height(), rotatedInk.Width() * 2);
    // Full-coverage pixels carry the text colours exactly.
    bool sawRed = false;
    for (int32_t y = rotatedInk.top; y < rotatedInk.bottom; ++y) {
        for (int32_t x = rotatedInk.left; x < rotatedInk.right; ++x) {
            sawRed = sawRed || bitmap.GetPixel(x, y) == kRotatedTextColor;
        }
    }
    EXPECT_TRUE(sawRed);
}

TEST_F(SceneTest, ColourKeyedCopyLeavesTheGroundWhereTheStickerIsMagenta) {
    EXPECT_EQ(bitmap.GetPixel(kStickerDestination.left, kStickerDestination.top), kStickerGround);
    EXPECT_EQ(bitmap.GetPixel(kStickerDestination.right - 1, kStickerDestination.bottom - 1), kStickerGround);
    EXPECT_EQ(bitmap.GetPixel((kStickerDestination.left + kStickerDestination.right) / 2,
                              (kStickerDestination.top + kStickerDestination.bottom) / 2),
              kStickerInk);
    // The scan covers the whole bitmap, so a key-coloured pixel fails wherever it lands. ASSERT
    // stops at the first one instead of reporting thousands.
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            ASSERT_NE(bitmap.GetPixel(x, y), kMagenta) << x << "," << y;
        }
    }
}

TEST_F(SceneTest, StretchedCopyRepeatsEachSourcePixel) {
    const Rect& d = kStretchDestination;
    for (int32_t y = d.top; y < d.bottom; ++y) {
        for (int32_t x = d.left; x < d.right; ++x) {
            // Maps a destination pixel back to one of 4 by 4 source pixels, multiplying before
            // dividing. With a width of 40, offsets 0 to 9 give column 0 and offset 39 gives
            // column 3.
            ASSERT_EQ(bitmap.GetPixel(x, y),
                      CheckerColor((x - d.left) * 4 / d.Width(), (y - d.top) * 4 / d.Height()))
                << x << "," << y;
        }
    }
    EXPECT_EQ(bitmap.GetPixel(d.right, d.top), kBackground);
    EXPECT_EQ(bitmap.GetPixel(d.left, d.bottom), kBackground);
}

TEST_F(SceneTest, EllipseAndLines) {
    const Rect& e = kEllipseRect;
    int32_t midX = (e.left + e.right) / 2;
    int32_t midY = (e.top + e.bottom) / 2;
    EXPECT_EQ(bitmap.GetPixel(midX, midY), kEllipseBrush);
    EXPECT_EQ(bitmap.GetPixel(midX, e.top), kEllipsePen);
    EXPECT_EQ(bitmap.GetPixel(e.left, midY), kEllipsePen);
    EXPECT_EQ(bitmap.GetPixel(e.left, e.top), kBackground);
    // The search area reaches 3 pixels beyond the ellipse on each side, so an outline drawn too
    // far out is found and fails.
    EXPECT_TRUE(Inside(InkIn(bitmap, e.Inflate(3, 3)), e));

    EXPECT_EQ(bitmap.GetPixel(kLineFrom.x, kLineFrom.y), kLineColor);
    EXPECT_EQ(bitmap.GetPixel(kLineTo.x, kLineTo.y), kBackground);
    // A pen three wide: one row above and one below; the end is not drawn.
    for (int32_t y = kWideLineFrom.y - 2; y <= kWideLineFrom.y + 2; ++y) {
        EXPECT_EQ(bitmap.GetPixel(60, y), std::abs(y - kWideLineFrom.y) <= 1 ? kLineColor : kBackground) << y;
    }
    EXPECT_EQ(bitmap.GetPixel(kWideLineTo.x - 1, kWideLineTo.y), kLineColor);
    EXPECT_EQ(bitmap.GetPixel(kWideLineTo.x + 1, kWideLineTo.y), kBackground);
    // The closed frame has all four corners.
    for (Point corner : {Point{220, 70}, Point{270, 70}, Point{270, 120}, Point{220, 120}}) {
        EXPECT_EQ(bitmap.GetPixel(corner.x, corner.y), kLineColor) << corner.x << "," << corner.y;
    }
}
