// The drawing test scene: texts in two fonts, a rotated text, a colour-keyed
// copy, a stretched copy, lines and an ellipse, drawn into a bitmap. The
// quillet-scene tool writes it as a PNG; the scene test checks its pixels.
// The places of the parts are fixed here so both agree.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "platform/Text.h"

namespace scene {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 200;

constexpr platform::Color kBackground = platform::Rgb(255, 255, 255);
constexpr platform::Color kTextColor = platform::Rgb(0, 0, 0);
constexpr platform::Color kSecondTextColor = platform::Rgb(0, 0, 200);
constexpr platform::Color kRotatedTextColor = platform::Rgb(200, 0, 0);
constexpr platform::Color kStickerGround = platform::Rgb(255, 230, 0);
constexpr platform::Color kStickerInk = platform::Rgb(0, 150, 0);
constexpr platform::Color kLineColor = platform::Rgb(90, 0, 160);
constexpr platform::Color kEllipsePen = platform::Rgb(0, 0, 0);
constexpr platform::Color kEllipseBrush = platform::Rgb(0, 200, 220);

// Texts and where their cells' top left corners lie.
inline const platform::Text kFirstText = u"Quillet keyboard 123";
inline const platform::Text kSecondText = u"Serif & bold";
inline const platform::Text kRotatedText = u"Upward";
constexpr platform::Point kFirstTextAt{8, 6};
constexpr platform::Point kSecondTextAt{8, 32};
// Rotated a quarter turn: the text runs upward from here.
constexpr platform::Point kRotatedTextAt{292, 190};
constexpr int32_t kFirstHeight = 18;
constexpr int32_t kSecondHeight = 24;
constexpr int32_t kRotatedHeight = 20;

// The colour-keyed copy: a 16 x 16 sticker on magenta, copied at twice its
// size onto a yellow ground.
constexpr platform::Rect kStickerGroundRect{8, 70, 56, 118};
constexpr platform::Rect kStickerDestination{16, 78, 48, 110};
// The stretched copy: a 4 x 4 checkerboard of 1-pixel cells, 12 times.
constexpr platform::Rect kStretchDestination{70, 70, 118, 118};
// The ellipse, and the lines.
constexpr platform::Rect kEllipseRect{130, 70, 210, 120};
constexpr platform::Point kLineFrom{8, 130};
constexpr platform::Point kLineTo{270, 190};
constexpr platform::Point kWideLineFrom{8, 180};
constexpr platform::Point kWideLineTo{120, 180};

// The checkerboard cell colour of source pixel (x, y).
platform::Color CheckerColor(int32_t x, int32_t y);

// Draws the scene with the current device's fonts.
platform::Bitmap DrawScene();

} // namespace scene
