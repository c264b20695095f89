// The cover's picture on the desktop: the close key's place, which strokes
// close the cover, and the device screen copied in under the key.
#include "desktop/CoverPicture.h"

#include "platform/Color.h"

#include <gtest/gtest.h>

namespace {

using desktop::CoverPicture;
using Kind = platform::InputEvent::Kind;
using Route = CoverPicture::Route;

TEST(CoverPictureTest, TheKeySitsInTheCornerAsked) {
    CoverPicture cover;
    cover.Open(320, 240, CoverPicture::Corner::TopRight);
    EXPECT_EQ(cover.Key(), (platform::Rect{300, 2, 318, 20}));
    cover.Open(240, 320, CoverPicture::Corner::TopLeft);
    EXPECT_EQ(cover.Key(), (platform::Rect{2, 2, 20, 20}));
    EXPECT_EQ(cover.picture().Width(), 240);
    EXPECT_EQ(cover.picture().Height(), 320);
    cover.Close();
    EXPECT_TRUE(cover.picture().IsEmpty());
}

TEST(CoverPictureTest, OnlyAStrokeBegunAndEndedOnTheKeyCloses) {
    CoverPicture cover;
    cover.Open(320, 240, CoverPicture::Corner::TopRight);
    const struct {
        Kind kind = Kind::PenDown;
        platform::Point point;
        Route route = Route::Screen;
    } events[] = {
        // A tap on the key closes, its corners included.
        {Kind::PenDown, {300, 2}, Route::Key},
        {Kind::PenUp, {317, 19}, Route::Close},
        // Just outside it, the device has the tap.
        {Kind::PenDown, {299, 10}, Route::Screen},
        {Kind::PenUp, {299, 10}, Route::Screen},
        {Kind::PenDown, {310, 20}, Route::Screen},
        {Kind::PenUp, {310, 20}, Route::Screen},
        // A stroke begun elsewhere stays the device's over the key.
        {Kind::PenDown, {200, 10}, Route::Screen},
        {Kind::PenMove, {310, 10}, Route::Screen},
        {Kind::PenUp, {310, 10}, Route::Screen},
        // One begun on the key stays the key's off it, and slid off it
        // does not close.
        {Kind::PenDown, {310, 10}, Route::Key},
        {Kind::PenMove, {200, 100}, Route::Key},
        {Kind::PenUp, {200, 100}, Route::Key},
        // The next tap elsewhere is the device's again.
        {Kind::PenDown, {200, 100}, Route::Screen},
        {Kind::PenUp, {200, 100}, Route::Screen},
        {Kind::DoubleTap, {305, 5}, Route::Key},
        {Kind::PenUp, {305, 5}, Route::Close},
    };
    for (const auto& e : events) {
        EXPECT_EQ(cover.RouteOf({e.kind, e.point, 0}), e.route)
            << static_cast<int>(e.kind) << " at " << e.point.x << "," << e.point.y;
    }
}

TEST(CoverPictureTest, TheScreenIsCopiedInWithTheKeyOverIt) {
    const platform::Color green = platform::Rgb(0, 200, 0);
    platform::Bitmap screen(320, 240);
    screen.Fill(green);
    CoverPicture cover;
    cover.Open(320, 240, CoverPicture::Corner::TopRight);
    // Only the changed area is copied, clipped to the screen.
    EXPECT_EQ(cover.Take(screen, {10, 10, 20, 20}), (platform::Rect{10, 10, 20, 20}));
    EXPECT_EQ(cover.picture().GetPixel(15, 15), green);
    EXPECT_NE(cover.picture().GetPixel(25, 15), green);
    EXPECT_EQ(cover.Take(screen, {-5, 230, 400, 300}), (platform::Rect{0, 230, 320, 240}));
    EXPECT_TRUE(cover.Take(screen, {0, 240, 10, 250}).IsEmpty());
    // The whole screen: green everywhere but on the key, whose middle is
    // the x and whose rim stands out.
    EXPECT_EQ(cover.Take(screen, {0, 0, 320, 240}), (platform::Rect{0, 0, 320, 240}));
    const platform::Rect key = cover.Key();
    EXPECT_EQ(cover.picture().GetPixel(key.left - 1, key.top), green);
    EXPECT_EQ(cover.picture().GetPixel(key.right - 1, key.bottom), green);
    EXPECT_NE(cover.picture().GetPixel(key.left, key.top), green);
    const platform::Color middle = cover.picture().GetPixel(key.left + 9, key.top + 9);
    EXPECT_NE(middle, green);
    EXPECT_NE(middle, cover.picture().GetPixel(key.left + 9, key.top + 2));
    // A change under the key draws the key again over the new pixels.
    screen.Fill(platform::Rgb(200, 0, 0));
    cover.Take(screen, {key.left + 5, key.top + 5, key.left + 12, key.top + 12});
    EXPECT_EQ(cover.picture().GetPixel(key.left + 9, key.top + 9), middle);
    EXPECT_EQ(cover.picture().GetPixel(key.left - 1, key.top), green);
}

} // namespace
