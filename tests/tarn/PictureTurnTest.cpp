/*
 * Checks that turning a picture by quarter turns moves each pixel to its proper place and agrees
 * with the turning of key rectangles. Were the two to differ, a key would be drawn in one place
 * and touched in another. The tests compare TurnedBitmap with positions worked out here, with its
 * own inverses and with KeyRect::Turned. The last one covers TurnPicture, which puts the turned
 * bitmap into a skin image and sets its row width.
 */
#include "tarn/PictureTurn.h"

#include "tarn/KeyMap.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

using platform::Bitmap;
using platform::Color;

// A picture whose every pixel tells where it came from.
Bitmap Numbered(int32_t width, int32_t height) {
    Bitmap bitmap(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Red holds the column and green the row, so colours are unique as long as neither
            // side is over 256.
            bitmap.SetPixel(x, y, platform::Rgb(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7));
        }
    }
    return bitmap;
}

TEST(PictureTurnTest, EachPixelGoesWhereTheTurnSays) {
    // The sides differ, so a turn that failed to exchange width and height would show in the size.
    const int32_t w = 8;
    const int32_t h = 12;
    const Bitmap source = Numbered(w, h);
    struct Case {
        int32_t k;
        int32_t width;
        int32_t height;
    };
    for (const Case& c : {Case{1, h, w}, Case{2, w, h}, Case{3, h, w}}) {
        const Bitmap turned = TurnedBitmap(source, c.k);
        ASSERT_EQ(turned.Width(), c.width) << c.k;
        ASSERT_EQ(turned.Height(), c.height) << c.k;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                int32_t tx = 0;
                int32_t ty = 0;
                switch (c.k) {
                case 1:
                    // The left column becomes the bottom row: (0, 0) goes to (0, 7) after one
                    // turn, to (7, 11) after two and to (11, 0) after three.
                    tx = y, ty = w - 1 - x;
                    break;
                case 2:
                    tx = w - 1 - x, ty = h - 1 - y;
                    break;
                default:
                    tx = h - 1 - y, ty = x;
                    break;
                }
                ASSERT_EQ(turned.GetPixel(tx, ty), source.GetPixel(x, y)) << c.k << " " << x << "," << y;
            }
        }
    }
}

TEST(PictureTurnTest, TurnsAndTheirInversesGiveThePictureBack) {
    const Bitmap source = Numbered(240, 320);
    EXPECT_EQ(TurnedBitmap(TurnedBitmap(source, 1), 3), source);
    EXPECT_EQ(TurnedBitmap(TurnedBitmap(source, 3), 1), source);
    EXPECT_EQ(TurnedBitmap(TurnedBitmap(source, 2), 2), source);
    EXPECT_EQ(TurnedBitmap(TurnedBitmap(TurnedBitmap(TurnedBitmap(source, 1), 1), 1), 1), source);
}

TEST(PictureTurnTest, PictureAndKeyRectangleTurnsAgree) {
    // A key drawn on a screen-sized picture stays under its turned rectangle.
    const int32_t w = 240;
    const int32_t h = 320;
    Bitmap picture(w, h);
    // Both edges belong to the key, so 30 to 69 and 200 to 239 are 40 pixels each way.
    const KeyRect key{30, 200, 69, 239};
    for (int32_t y = key.top; y <= key.bottom; ++y) {
        for (int32_t x = key.left; x <= key.right; ++x) {
            picture.SetPixel(x, y, platform::Rgb(255, 255, 255));
        }
    }
    for (int32_t k = 1; k <= 3; ++k) {
        // For k = 1 the turned picture is 320 by 240, and the rectangle becomes 200, 170, 239,
        // 209.
        const Bitmap turned = TurnedBitmap(picture, k);
        // The rectangle turns on the screen as it is after the turn, which
        // is as large as the turned picture.
        const KeyRect rect = key.Turned(k, k == 2 ? w : h, k == 2 ? h : w);
        int32_t inside = 0;
        int32_t white = 0;
        for (int32_t y = 0; y < turned.Height(); ++y) {
            for (int32_t x = 0; x < turned.Width(); ++x) {
                const bool in = x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
                const bool isWhite = turned.GetPixel(x, y) == platform::Rgb(255, 255, 255);
                inside += in ? 1 : 0;
                white += isWhite ? 1 : 0;
                ASSERT_EQ(in, isWhite) << k << " " << x << "," << y;
            }
        }
        // The counts make sure that there was something to compare: a rectangle and a key both
        // lost off the picture would agree at each pixel.
        EXPECT_EQ(inside, 40 * 40);
        EXPECT_EQ(white, 40 * 40);
    }
}

TEST(PictureTurnTest, TheTurnedBitmapReplacesThePicturesOwnAndKeepsRowsAMultipleOfFour) {
    skin::SkinImage picture;
    // An image without a bitmap has nothing to turn and gives false.
    EXPECT_FALSE(TurnPicture(picture, 1));
    picture.SetBitmap(Numbered(8, 6), 8);
    ASSERT_TRUE(TurnPicture(picture, 1));
    EXPECT_EQ(picture.width(), 6);
    EXPECT_EQ(picture.height(), 8);
    // The turned picture is 6 wide, and its row width is rounded up to 8, the next multiple of
    // four.
    EXPECT_EQ(picture.rowWidth(), 8);
    // The last pixel comes from column 8 - 1 - 7 = 0 and row 5 of the source.
    EXPECT_EQ(picture.bitmap()->GetPixel(5, 7), platform::Rgb(0, 5, 7));
}

} // namespace
} // namespace tarn
