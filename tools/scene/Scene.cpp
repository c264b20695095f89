/*
 * Paints a fixed set of drawing operations into an off-screen bitmap and copies the finished
 * picture to the bitmap it returns. Fonts come from the current device, so a device must be made
 * current before DrawScene runs. Two small bitmaps built here serve as sources for the
 * colour-keyed and the stretched copy. Pen, brush, font and text colour are state of the context,
 * so each part sets what it needs before it draws.
 */
#include "tools/scene/Scene.h"

#include "platform/Device.h"
#include "platform/DrawingContext.h"
#include "platform/FontCatalog.h"

namespace scene {

using namespace platform;

Color CheckerColor(int32_t x, int32_t y) {
    return (x + y) % 2 == 0 ? Rgb(30, 30, 30) : Rgb(240, 120, 0);
}

namespace {

Bitmap MakeSticker() {
    Bitmap sticker(16, 16);
    DrawingContext context(sticker);
    context.FillRect({0, 0, 16, 16}, kMagenta);
    // No outline: the disc is ink right to its rim, so the sticker holds just ink and the magenta
    // key.
    context.SetPen({PenStyle::Null, 1, 0});
    context.SetBrush({BrushStyle::Solid, kStickerInk});
    context.Ellipse({2, 2, 15, 15});
    return sticker;
}

Bitmap MakeChecker() {
    Bitmap checker(4, 4);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            checker.SetPixel(x, y, CheckerColor(x, y));
        }
    }
    return checker;
}

} // namespace

Bitmap DrawScene() {
    FontCatalog& fonts = Device::Current().fonts();
    Bitmap bitmap(kWidth, kHeight);
    // Everything goes through an off-screen bitmap and one block copy, as
    // the panels paint.
    Bitmap offScreen(kWidth, kHeight);
    DrawingContext context(offScreen);
    context.FillRect({0, 0, kWidth, kHeight}, kBackground);

    context.SetBackgroundMode(BackgroundMode::Transparent);
    context.SelectFont(fonts.Create({u"Tahoma", kFirstHeight}));
    context.SetTextColor(kTextColor);
    context.TextOut(kFirstTextAt.x, kFirstTextAt.y, kFirstText);

    FontSpec serif{u"DejaVu Serif", kSecondHeight, 700, true};
    context.SelectFont(fonts.Create(serif));
    context.SetTextColor(kSecondTextColor);
    context.TextOut(kSecondTextAt.x, kSecondTextAt.y, kSecondText);

    FontSpec rotated{u"Tahoma", kRotatedHeight};
    // Tenths of a degree, so 900 is the quarter turn.
    rotated.escapement = 900;
    context.SelectFont(fonts.Create(rotated));
    context.SetTextColor(kRotatedTextColor);
    context.TextOut(kRotatedTextAt.x, kRotatedTextAt.y, kRotatedText);

    context.FillRect(kStickerGroundRect, kStickerGround);
    // Magenta source pixels are skipped, so the yellow filled just before shows around the disc;
    // this needs that fill to come first.
    context.TransparentBlt(kStickerDestination, MakeSticker(), {0, 0, 16, 16}, kMagenta);

    // 4 source pixels over 48 give cells of 12 x 12: the cell of source (1, 0) starts at x = 82.
    context.StretchBlt(kStretchDestination, MakeChecker(), {0, 0, 4, 4}, raster_op::SrcCopy);

    context.SetPen({PenStyle::Solid, 2, kEllipsePen});
    context.SetBrush({BrushStyle::Solid, kEllipseBrush});
    context.Ellipse(kEllipseRect);

    context.SetPen({PenStyle::Solid, 1, kLineColor});
    context.MoveTo(kLineFrom);
    context.LineTo(kLineTo);
    context.SetPen({PenStyle::Solid, 3, kLineColor});
    context.MoveTo(kWideLineFrom);
    context.LineTo(kWideLineTo);
    context.SetPen({PenStyle::Solid, 1, kLineColor});
    // The first corner is repeated at the end, as a polyline does not close itself.
    const Point frame[] = {{220, 70}, {270, 70}, {270, 120}, {220, 120}, {220, 70}};
    context.Polyline(frame);

    DrawingContext screen(bitmap);
    screen.BitBlt(0, 0, kWidth, kHeight, context, 0, 0, raster_op::SrcCopy);
    return bitmap;
}

} // namespace scene
