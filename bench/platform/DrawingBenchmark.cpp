// Off-screen paint-and-copy of a whole keyboard panel at both display
// scales, the way the panels paint: fill, key faces by block and stretch
// copies, colour-keyed glyph frames, labels, then one block copy onto a
// screen-sized bitmap. And a line of text drawn on its own.
#include "platform/Device.h"
#include "platform/DrawingContext.h"
#include "platform/FontCatalog.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

// Ten columns and four rows divide the 240 x 80 panel into keys of 24 x 20 pixels, and the 480 x
// 160 one into keys of 48 x 40.
constexpr int32_t kColumns = 10;
constexpr int32_t kRows = 4;

// The bitmap holds two faces side by side, the normal one on the left and the pressed one on the
// right. DrawFace picks one by its source offset, so the width has to be even.
Bitmap MakeFace(int32_t width, int32_t height) {
    Bitmap face(width, height);
    DrawingContext context(face);
    context.FillRect({0, 0, width / 2, height}, Rgb(220, 220, 230));
    context.FillRect({width / 2, 0, width, height}, Rgb(120, 120, 160));
    context.FrameRect({0, 0, width / 2, height}, Rgb(40, 40, 40));
    context.FrameRect({width / 2, 0, width, height}, Rgb(40, 40, 40));
    return face;
}

// The frames lie in one row on magenta, the colour that TransparentBlt later leaves out. Each
// frame holds a black disc with a margin of 2: with frames of 12 pixels, the second disc spans 14
// to 22.
Bitmap MakeStrip(int32_t frame, int32_t frames) {
    Bitmap strip(frame * frames, frame);
    DrawingContext context(strip);
    context.FillRect({0, 0, frame * frames, frame}, kMagenta);
    // The null pen leaves the discs without an outline, so the strip holds black and the key
    // colour only.
    context.SetPen({PenStyle::Null, 1, 0});
    context.SetBrush({BrushStyle::Solid, Rgb(0, 0, 0)});
    for (int32_t f = 0; f < frames; ++f) {
        context.Ellipse({f * frame + 2, 2, f * frame + frame - 2, frame - 2});
    }
    return strip;
}

// The face half drawn into a wider or narrower key: the ends copied, the
// middle tiled with block copies.
void DrawFace(DrawingContext& context, const Bitmap& face, bool pressed, const Rect& key) {
    int32_t half = face.Width() / 2;
    int32_t source = pressed ? half : 0;
    // Key rectangles end one pixel before the next key, so the full width is one more than the
    // rectangle's: a key from 0 to 23 is 24 wide.
    int32_t width = key.Width() + 1;
    int32_t height = key.Height() + 1;
    // A face exactly as wide as the key needs no tiling and is copied in one go.
    if (half == width) {
        context.BitBlt(key.left, key.top, width, height, face, source, 0, raster_op::SrcCopy);
        return;
    }
    // A quarter of the face is kept for each end and the two quarters between them are the tile.
    // For a face of 32 and a key of 24, q is 8, and the middle is one copy of 8 pixels at x = 8.
    int32_t q = half / 4;
    // The test of q keeps a face narrower than 4 pixels from looping for ever, as the step would
    // be 0. The min cuts the last tile where the right end begins.
    for (int32_t x = q; q > 0 && x < width - q; x += 2 * q) {
        context.BitBlt(key.left + x, key.top, std::min(2 * q, width - q - x), height, face, source + q, 0,
                       raster_op::SrcCopy);
    }
    context.BitBlt(key.left, key.top, q, height, face, source, 0, raster_op::SrcCopy);
    // The right end is taken from the last quarter of the chosen face, so its border stays whole
    // whatever the key's width.
    context.BitBlt(key.left + width - q, key.top, q, height, face, source + half - q, 0, raster_op::SrcCopy);
}

// Faces, strip, font and screen are made once before the timing. The off-screen bitmap and its
// context are made in each iteration, so their cost is part of the result.
void PaintAndCopy(benchmark::State& state) {
    auto scale = static_cast<int32_t>(state.range(0));
    Device device;
    device.MakeCurrent();
    int32_t width = 240 * scale;
    int32_t height = 80 * scale;
    int32_t keyWidth = width / kColumns;
    int32_t keyHeight = height / kRows;
    // The faces are 8 pixels wider than a key, which sends DrawFace through its path of two ends
    // and a tiled middle.
    Bitmap face = MakeFace(2 * (keyWidth + 8), keyHeight + 1);
    // Each half is 12 pixels times the scale, half a key's width, so the bottom row really
    // stretches: from 12 to 24 pixels at scale 1.
    Bitmap wideFace = MakeFace(2 * 12 * scale, keyHeight + 1);
    int32_t frame = 12 * scale;
    Bitmap strip = MakeStrip(frame, 6);
    auto font = device.fonts().Create({u"Tahoma", 13 * scale});
    Bitmap screen(width, 320 * scale);
    const Text labels[] = {u"q", u"w", u"e", u"r", u"t", u"y", u"u", u"i", u"o", u"p"};

    for (auto _ : state) {
        Bitmap offScreen(width + 1, height + 1);
        DrawingContext context(offScreen);
        context.FillRect({0, 0, width, height}, Rgb(60, 60, 70));
        for (int32_t row = 0; row < kRows; ++row) {
            for (int32_t column = 0; column < kColumns; ++column) {
                Rect key{column * keyWidth, row * keyHeight, (column + 1) * keyWidth - 1,
                         (row + 1) * keyHeight - 1};
                // One key of the forty is drawn pressed, so the right half of the face is read as
                // well.
                bool pressed = row == 1 && column == 3;
                if (row == kRows - 1) {
                    // The bottom row's faces are stretched.
                    context.StretchBlt({key.left, key.top, key.right + 1, key.bottom + 1}, wideFace,
                                       {0, 0, wideFace.Width() / 2, wideFace.Height()}, raster_op::SrcCopy);
                } else {
                    DrawFace(context, face, pressed, key);
                }
                int32_t index = row * kColumns + column;
                // With ten columns the parity of the index is that of the column: even columns get
                // a glyph, odd ones a letter.
                if (index % 2 == 0) {
                    // Only even indexes come here, so the frames used are 0, 2 and 4. Index 14,
                    // for instance, takes frame 2.
                    int32_t f = index % 6;
                    // The frame is centred in the key: at scale 1 a frame of 12 in a key of 24
                    // starts 6 pixels from its left edge.
                    int32_t x = key.left + (key.Width() + 1 - frame) / 2;
                    int32_t y = key.top + (key.Height() + 1 - frame) / 2;
                    context.TransparentBlt({x, y, x + frame, y + frame}, strip,
                                           {f * frame, 0, f * frame + frame, frame}, kMagenta);
                } else {
                    context.SelectFont(font);
                    context.SetBackgroundMode(BackgroundMode::Transparent);
                    context.SetTextColor(Rgb(255, 255, 255));
                    context.DrawText(labels[column], {key.left, key.top, key.right + 1, key.bottom + 1},
                                     text_format::SingleLine | text_format::Center |
                                         text_format::VerticalCenter);
                }
            }
        }
        DrawingContext screenContext(screen);
        // The panel lands at the bottom of the screen bitmap, at y = 320 - 80 = 240 for scale 1.
        // The spare last row and column of the off-screen bitmap are not copied.
        screenContext.BitBlt(0, screen.Height() - height, width, height, context, 0, 0, raster_op::SrcCopy);
        benchmark::DoNotOptimize(screen.Data());
    }
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}
BENCHMARK(PaintAndCopy)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The argument is the size given to the font. Font and context are set up once, so the loop times
// DrawText alone.
void TextDraw(benchmark::State& state) {
    Device device;
    device.MakeCurrent();
    Bitmap bitmap(480, 64);
    DrawingContext context(bitmap);
    context.SelectFont(device.fonts().Create({u"Tahoma", static_cast<int32_t>(state.range(0))}));
    context.SetBackgroundMode(BackgroundMode::Opaque);
    const Text text = u"The quick brown fox jumps over the lazy dog 0123456789";
    for (auto _ : state) {
        context.DrawText(text, {0, 0, 480, 64}, text_format::SingleLine | text_format::VerticalCenter);
        benchmark::DoNotOptimize(bitmap.Data());
    }
    // Items are characters: the line has 54, so the rate can be compared between the two sizes.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(TextDraw)->Arg(13)->Arg(26)->Unit(benchmark::kMicrosecond);

void FontCreate(benchmark::State& state) {
    // A window makes its fonts each time it is created; equal specs are shared.
    Device device;
    for (auto _ : state) {
        benchmark::DoNotOptimize(device.fonts().Create({u"Tahoma", 13}));
    }
}
BENCHMARK(FontCreate);

} // namespace
