/*
 * Draws on small in-memory bitmaps and compares the result pixel by pixel with a rule stated in
 * the test. A typical case fills a bitmap with paper colour, puts a context on it, selects pen and
 * brush, draws once and hands a predicate to a helper that walks the whole bitmap, so stray pixels
 * fail as well as missing ones. The context writes straight into the bitmap it was given, which is
 * why the bitmap can be read without any flush. Rectangles are half open throughout: left and top
 * belong to them, right and bottom do not.
 */
#include "platform/DrawingContext.h"

#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr Color kPaper = Rgb(255, 255, 255);
// The three channels differ, so a swap of red and blue would show up in a comparison.
constexpr Color kInk = Rgb(10, 20, 30);

Bitmap Paper(int32_t width = 16, int32_t height = 12) {
    Bitmap bitmap(width, height);
    bitmap.Fill(kPaper);
    return bitmap;
}

// Every pixel is ink where expected says so and paper elsewhere.
void ExpectPixels(const Bitmap& bitmap, const std::function<bool(int32_t, int32_t)>& expected,
                  Color ink = kInk) {
    // ASSERT_EQ leaves this helper at the first wrong pixel, which keeps a failure to one message.
    // It does not end the calling test.
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            ASSERT_EQ(bitmap.GetPixel(x, y), expected(x, y) ? ink : kPaper) << "at " << x << "," << y;
        }
    }
}

// Half open: {2, 3, 5, 7} holds columns 2 to 4 and rows 3 to 6.
bool InRect(const Rect& r, int32_t x, int32_t y) {
    return r.Contains({x, y});
}

} // namespace

TEST(DrawingContextFill, CoversLeftToRightMinusOneAndStaysInTheBitmap) {
    struct Case {
        Rect rect;
        Rect covered;
    };
    const Case cases[] = {
        {{2, 3, 5, 7}, {2, 3, 5, 7}},       // 3 x 4 pixels
        {{4, 4, 5, 5}, {4, 4, 5, 5}},       // a single pixel
        {{-5, -5, 3, 2}, {0, 0, 3, 2}},     // cut at the top left
        {{10, 8, 40, 40}, {10, 8, 16, 12}}, // cut at the bottom right
        {{6, 6, 6, 9}, {}},                 // empty
        {{7, 7, 3, 3}, {}},                 // inverted
        {{30, 30, 40, 40}, {}},             // outside
    };
    // A new bitmap for each case keeps the ink of one rectangle from hiding a gap in the next.
    for (const auto& c : cases) {
        Bitmap bitmap = Paper();
        DrawingContext context(bitmap);
        context.FillRect(c.rect, kInk);
        SCOPED_TRACE(::testing::Message()
                     << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom);
        ExpectPixels(bitmap, [&](int32_t x, int32_t y) { return InRect(c.covered, x, y); });
    }
}

TEST(DrawingContextFill, FrameAndRectangleFollowTheDeviceEdges) {
    const Rect rect{2, 2, 9, 7};
    // With right 9 and bottom 7 the last column is 8 and the last row is 6, so those are the far
    // sides of the border.
    auto onBorder = [&](int32_t x, int32_t y) {
        return InRect(rect, x, y) && (x == 2 || x == 8 || y == 2 || y == 6);
    };
    {
        Bitmap bitmap = Paper();
        DrawingContext(bitmap).FrameRect(rect, kInk);
        ExpectPixels(bitmap, onBorder);
    }
    {
        // Outline with the pen on the same pixels, the inside with the brush.
        Bitmap bitmap = Paper();
        DrawingContext context(bitmap);
        constexpr Color fill = Rgb(200, 0, 0);
        context.SetPen({PenStyle::Solid, 1, kInk});
        context.SetBrush({BrushStyle::Solid, fill});
        context.Rectangle(rect);
        for (int32_t y = 0; y < bitmap.Height(); ++y) {
            for (int32_t x = 0; x < bitmap.Width(); ++x) {
                // The border is asked first because its pixels are inside the rectangle too; the
                // other way round they would be expected in the fill colour.
                Color expected = onBorder(x, y) ? kInk : InRect(rect, x, y) ? fill : kPaper;
                ASSERT_EQ(bitmap.GetPixel(x, y), expected) << x << "," << y;
            }
        }
    }
    {
        // Without a pen the device fills one pixel less to the right and below.
        Bitmap bitmap = Paper();
        DrawingContext context(bitmap);
        context.SetPen({PenStyle::Null, 1, 0});
        context.SetBrush({BrushStyle::Solid, kInk});
        context.Rectangle(rect);
        // {2, 2, 9, 7} without a pen fills columns 2 to 7 and rows 2 to 5, so column 8 and row 6,
        // where the outline would have been, stay paper.
        ExpectPixels(bitmap, [&](int32_t x, int32_t y) { return InRect({2, 2, 8, 6}, x, y); });
    }
    {
        // Code that draws inclusive edges passes right + 1 and bottom + 1.
        Bitmap bitmap = Paper();
        // The last pixel meant is (6, 5). Adding one to each turns it into the exclusive edge, and
        // the neighbours to the right and below stay paper.
        DrawingContext(bitmap).FillRect({3, 3, 6 + 1, 5 + 1}, kInk);
        EXPECT_EQ(bitmap.GetPixel(6, 5), kInk);
        EXPECT_EQ(bitmap.GetPixel(7, 5), kPaper);
        EXPECT_EQ(bitmap.GetPixel(6, 6), kPaper);
    }
}

TEST(DrawingContextLines, LeaveOutTheEndPoint) {
    struct Case {
        Point from;
        Point to;
    };
    // Horizontal, vertical, diagonal and sloping lines, several of them in both directions, since
    // leaving out the end point must not depend on which way the line runs.
    const Case cases[] = {
        {{1, 5}, {12, 5}}, {{12, 5}, {1, 5}}, {{4, 1}, {4, 10}}, {{4, 10}, {4, 1}},
        {{1, 1}, {9, 9}},  {{9, 1}, {1, 9}},  {{1, 2}, {14, 7}}, {{13, 10}, {2, 1}},
    };
    for (const auto& c : cases) {
        Bitmap bitmap = Paper();
        DrawingContext context(bitmap);
        context.SetPen({PenStyle::Solid, 1, kInk});
        context.MoveTo(c.from);
        context.LineTo(c.to);
        SCOPED_TRACE(::testing::Message()
                     << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y);
        EXPECT_EQ(bitmap.GetPixel(c.from.x, c.from.y), kInk);
        EXPECT_EQ(bitmap.GetPixel(c.to.x, c.to.y), kPaper);
        int32_t drawn = 0;
        for (int32_t y = 0; y < bitmap.Height(); ++y) {
            for (int32_t x = 0; x < bitmap.Width(); ++x) {
                drawn += bitmap.GetPixel(x, y) == kInk;
            }
        }
        // A line has one pixel for each step along its longer axis. From (1, 2) to (14, 7) the
        // distances are 13 and 5, so 13 pixels are drawn: the start counts and the end does not.
        EXPECT_EQ(drawn, std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y)));
        // The end point becomes the current position.
        EXPECT_EQ(context.MoveTo({0, 0}), c.to);
    }
}

TEST(DrawingContextLines, WidePensAndPolylines) {
    {
        // Even widths put the extra pixel below (and right).
        Bitmap bitmap = Paper();
        DrawingContext context(bitmap);
        context.SetPen({PenStyle::Solid, 2, kInk});
        context.MoveTo({2, 4});
        context.LineTo({10, 4});
        // The thin line would cover columns 2 to 9. The second pixel of the pen adds column 10 to
        // the right and row 5 below.
        ExpectPixels(bitmap, [](int32_t x, int32_t y) { return x >= 2 && x <= 10 && (y == 4 || y == 5); });
    }
    {
        Bitmap bitmap = Paper();
        DrawingContext context(bitmap);
        context.SetPen({PenStyle::Solid, 3, kInk});
        context.MoveTo({5, 2});
        context.LineTo({5, 8});
        // The centre runs over rows 2 to 7 because the end point is left out. A pen of three
        // reaches one pixel to each side, giving rows 1 to 8 and columns 4 to 6.
        ExpectPixels(bitmap, [](int32_t x, int32_t y) { return x >= 4 && x <= 6 && y >= 1 && y <= 8; });
    }
    {
        // A closed polyline draws every corner; it leaves the position alone.
        Bitmap bitmap = Paper();
        DrawingContext context(bitmap);
        context.SetPen({PenStyle::Solid, 1, kInk});
        context.MoveTo({1, 1});
        // Each segment leaves out its end, but the next one starts there and draws it. The last
        // segment ends on the first point, already drawn, so the frame has no gap.
        const Point frame[] = {{2, 2}, {9, 2}, {9, 7}, {2, 7}, {2, 2}};
        context.Polyline(frame);
        ExpectPixels(bitmap, [](int32_t x, int32_t y) {
            return x >= 2 && x <= 9 && y >= 2 && y <= 7 && (x == 2 || x == 9 || y == 2 || y == 7);
        });
        EXPECT_EQ(context.MoveTo({0, 0}), (Point{1, 1}));
    }
    {
        Bitmap bitmap = Paper();
        DrawingContext context(bitmap);
        // The pen has the ink colour, so a context that looked at the colour and ignored the null
        // style would leave visible pixels.
        context.SetPen({PenStyle::Null, 1, kInk});
        context.MoveTo({0, 0});
        context.LineTo({10, 10});
        ExpectPixels(bitmap, [](int32_t, int32_t) { return false; });
    }
}

TEST(DrawingContextEllipse, StaysInItsBoxAndIsSymmetric) {
    constexpr Color fill = Rgb(0, 200, 0);
    // An even square, a wide box with an odd height, a box one pixel wide, and one that fills the
    // bitmap to its edges.
    const Rect boxes[] = {{2, 2, 8, 8}, {1, 1, 15, 10}, {3, 3, 4, 9}, {0, 0, 16, 12}};
    for (const Rect& box : boxes) {
        Bitmap bitmap = Paper();
        DrawingContext context(bitmap);
        context.SetPen({PenStyle::Solid, 1, kInk});
        context.SetBrush({BrushStyle::Solid, fill});
        context.Ellipse(box);
        SCOPED_TRACE(::testing::Message()
                     << box.left << "," << box.top << "," << box.right << "," << box.bottom);
        for (int32_t y = 0; y < bitmap.Height(); ++y) {
            for (int32_t x = 0; x < bitmap.Width(); ++x) {
                Color c = bitmap.GetPixel(x, y);
                if (!InRect(box, x, y)) {
                    ASSERT_EQ(c, kPaper) << x << "," << y;
                    continue;
                }
                // Mirroring uses the last column, right - 1. In the box {2, 2, 8, 8} column 2
                // pairs with 2 + 8 - 1 - 2 = 7, and column 7 with column 2.
                int32_t mirroredX = box.left + box.right - 1 - x;
                int32_t mirroredY = box.top + box.bottom - 1 - y;
                ASSERT_EQ(c, bitmap.GetPixel(mirroredX, y)) << x << "," << y;
                ASSERT_EQ(c, bitmap.GetPixel(x, mirroredY)) << x << "," << y;
            }
        }
        // Each side of the box is touched by the outline.
        int32_t midX = (box.left + box.right - 1) / 2;
        int32_t midY = (box.top + box.bottom - 1) / 2;
        EXPECT_EQ(bitmap.GetPixel(midX, box.top), kInk);
        EXPECT_EQ(bitmap.GetPixel(midX, box.bottom - 1), kInk);
        EXPECT_EQ(bitmap.GetPixel(box.left, midY), kInk);
        EXPECT_EQ(bitmap.GetPixel(box.right - 1, midY), kInk);
        // A box one pixel wide is all outline and has no inside to check.
        if (box.Width() > 2 && box.Height() > 2) {
            EXPECT_EQ(bitmap.GetPixel(midX, midY), fill);
        }
        // The curve misses the corners of the box. With a width of one the ellipse becomes a
        // vertical line, so there the corner is part of it.
        EXPECT_EQ(bitmap.GetPixel(box.left, box.top), box.Width() == 1 ? kInk : kPaper);
    }
}

TEST(DrawingContextEllipse, SmallCircleShape) {
    // The 6 x 6 circles of the tap marker.
    Bitmap bitmap = Paper(8, 8);
    DrawingContext context(bitmap);
    context.SetPen({PenStyle::Null, 1, 0});
    context.SetBrush({BrushStyle::Solid, kInk});
    context.Ellipse({0, 0, 7, 7}); // a null pen fills one less: 6 x 6
    // One string for each row and one character for each column. Only the four corners of the 6 x
    // 6 square are missing; the last two rows and columns must stay paper.
    const char* expected[] = {".####...", "######..", "######..", "######..",
                              "######..", ".####...", "........", "........"};
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(bitmap.GetPixel(x, y) == kInk, expected[y][x] == '#') << x << "," << y;
        }
    }
}

TEST(DrawingContextClip, OriginClipAndExclusionsLimitEveryCall) {
    Bitmap bitmap = Paper(20, 20);
    // The context's (0, 0) is at (4, 3) of the bitmap; it may draw only in
    // (2, 2)-(16, 14), less a hole where a child would be.
    DrawingContext context(bitmap, {4, 3}, {2, 2, 16, 14});
    // The rectangle is in the context's own coordinates, so the origin (4, 3) is added to reach
    // the bitmap.
    context.ExcludeClipRect({3, 3, 6, 6}); // target (7, 6)-(10, 9)
    // The clip box is reported relative to the origin: 2 - 4 = -2, 2 - 3 = -1, 16 - 4 = 12 and 14
    // - 3 = 11. The hole does not change it, since the box only bounds what is left.
    EXPECT_EQ(context.ClipBox(), (Rect{-2, -1, 12, 11}));
    auto visible = [](int32_t x, int32_t y) {
        return InRect({2, 2, 16, 14}, x, y) && !InRect({7, 6, 10, 9}, x, y);
    };

    context.FillRect({-10, -10, 30, 30}, kInk);
    ExpectPixels(bitmap, visible);

    // Each call would cover the whole clip area and more if nothing held it back, so the same
    // predicate fits them all. A call that ignored the hole or added the origin twice would differ
    // from it.
    std::function<void(DrawingContext&)> calls[] = {
        [](DrawingContext& c) {
            c.SetPen({PenStyle::Solid, 1, kInk});
            // Rows -5 to 19 are bitmap rows -2 to 22, past the clip area at both ends. Each line
            // also starts left of it and ends to its right.
            for (int32_t y = -5; y < 20; ++y) {
                c.MoveTo({-6, y});
                c.LineTo({20, y});
            }
        },
        [](DrawingContext& c) {
            c.SetPen({PenStyle::Solid, 1, kInk});
            c.SetBrush({BrushStyle::Solid, kInk});
            // The box is so large that the visible part lies well inside the curve. Pen and brush
            // share one colour, so only the clipping decides what shows.
            c.Ellipse({-40, -40, 60, 60});
        },
        [](DrawingContext& c) {
            Bitmap source(30, 30);
            source.Fill(kInk);
            c.BitBlt(-6, -5, 30, 30, source, 0, 0, raster_op::SrcCopy);
        },
        [](DrawingContext& c) {
            Bitmap source(3, 3);
            source.Fill(kInk);
            // Nine source pixels are spread over 30 x 30, so each covers ten columns and rows.
            // Clipping has to cut through these blocks, not drop or keep them whole.
            c.StretchBlt({-6, -5, 24, 25}, source, {0, 0, 3, 3}, raster_op::SrcCopy);
        },
        [](DrawingContext& c) {
            for (int32_t y = -5; y < 20; ++y) {
                for (int32_t x = -6; x < 20; ++x) {
                    c.SetPixel({x, y}, kInk);
                }
            }
        },
    };
    // Each call gets a bitmap and a context of its own; on a shared one, the ink of an earlier
    // call would hide what a later one fails to draw.
    for (auto& call : calls) {
        Bitmap fresh = Paper(20, 20);
        DrawingContext clipped(fresh, {4, 3}, {2, 2, 16, 14});
        clipped.ExcludeClipRect({3, 3, 6, 6});
        call(clipped);
        ExpectPixels(fresh, visible);
    }
    // Reading obeys the same limits as drawing. (0, 0) is bitmap (4, 3) and visible, (4, 4) is (8,
    // 7) in the hole, and (-3, 0) is (1, 3), left of the clip area though still in the bitmap.
    EXPECT_EQ(context.GetPixel({0, 0}), kInk);
    EXPECT_EQ(context.GetPixel({4, 4}), kInvalidColor); // in the hole
    EXPECT_EQ(context.GetPixel({-3, 0}), kInvalidColor);
}

TEST(DrawingContextState, SaveAndRestoreBringBackEverything) {
    Bitmap bitmap = Paper();
    DrawingContext context(bitmap);
    // These values differ from those set inside the block. The brush and the background mode are
    // left at their defaults, which must come back as well.
    context.SetPen({PenStyle::Solid, 3, kInk});
    context.SetTextColor(Rgb(1, 2, 3));
    context.MoveTo({4, 4});
    {
        // Saves the state here and restores it when the block closes, so the changes below must
        // stay in its scope.
        DrawingContext::StateSaver saver(context);
        context.SetPen({PenStyle::Null, 1, 0});
        context.SetBrush({BrushStyle::Null, 0});
        context.SetTextColor(Rgb(9, 9, 9));
        context.SetBackgroundMode(BackgroundMode::Transparent);
        context.Translate(5, 5);
        // This follows the translation, so the rectangle counts from the new origin (5, 5), and
        // ClipBox gives back the same numbers.
        context.IntersectClipRect({0, 0, 2, 2});
        context.MoveTo({1, 1});
        EXPECT_EQ(context.ClipBox(), (Rect{0, 0, 2, 2}));
    }
    EXPECT_EQ(context.pen().width, 3);
    EXPECT_EQ(context.pen().style, PenStyle::Solid);
    EXPECT_EQ(context.brush().style, BrushStyle::Solid);
    EXPECT_EQ(context.textColor(), Rgb(1, 2, 3));
    EXPECT_EQ(context.backgroundMode(), BackgroundMode::Opaque);
    EXPECT_EQ(context.origin(), (Point{0, 0}));
    EXPECT_EQ(context.ClipBox(), (Rect{0, 0, 16, 12}));
    EXPECT_EQ(context.MoveTo({0, 0}), (Point{4, 4}));
    // The saver has already used up its saved state, so there is nothing left to restore and the
    // call reports failure.
    EXPECT_FALSE(context.Restore());
}

TEST(DrawingContextCopies, RasterOperationsCombinePatternSourceAndDestination) {
    // The colours differ in each channel, so one copy checks three sets of bytes. For SrcPaint red
    // is 0xF0 | 0xCC = 0xFC, green 0x0F | 0x33 = 0x3F and blue 0x55 | 0xAA = 0xFF.
    constexpr Color source = Rgb(0xF0, 0x0F, 0x55);
    constexpr Color destination = Rgb(0xCC, 0x33, 0xAA);
    constexpr Color pattern = Rgb(0x81, 0x42, 0x00);
    struct Case {
        uint32_t op;
        std::function<uint8_t(uint8_t, uint8_t, uint8_t)> expected; // pattern, source, destination
    };
    // The unnamed code 0x00F50225 gives red ~0xCC | 0x81 = 0x33 | 0x81 = 0xB3. It shows that codes
    // without a name in raster_op are carried out too.
    const Case cases[] = {
        {raster_op::SrcCopy, [](uint8_t, uint8_t s, uint8_t) { return s; }},
        {raster_op::SrcPaint, [](uint8_t, uint8_t s, uint8_t d) { return s | d; }},
        {raster_op::SrcAnd, [](uint8_t, uint8_t s, uint8_t d) { return s & d; }},
        {raster_op::SrcInvert, [](uint8_t, uint8_t s, uint8_t d) { return s ^ d; }},
        {raster_op::NotSrcCopy, [](uint8_t, uint8_t s, uint8_t) { return static_cast<uint8_t>(~s); }},
        {raster_op::Blackness, [](uint8_t, uint8_t, uint8_t) { return uint8_t{0}; }},
        {raster_op::Whiteness, [](uint8_t, uint8_t, uint8_t) { return uint8_t{0xFF}; }},
        {raster_op::DstInvert, [](uint8_t, uint8_t, uint8_t d) { return static_cast<uint8_t>(~d); }},
        {raster_op::PatCopy, [](uint8_t p, uint8_t, uint8_t) { return p; }},
        {raster_op::PatInvert, [](uint8_t p, uint8_t, uint8_t d) { return static_cast<uint8_t>(p ^ d); }},
        // Not a named one: the inverse of the destination ORed with the brush.
        {0x00F50225, [](uint8_t p, uint8_t, uint8_t d) { return static_cast<uint8_t>(~d | p); }},
        // MERGECOPY: pattern AND source.
        {0x00C000CA, [](uint8_t p, uint8_t s, uint8_t) { return static_cast<uint8_t>(p & s); }},
    };
    for (const auto& c : cases) {
        Bitmap sourceBitmap(4, 4);
        sourceBitmap.Fill(source);
        Bitmap bitmap(6, 6);
        bitmap.Fill(destination);
        DrawingContext context(bitmap);
        context.SetBrush({BrushStyle::Solid, pattern});
        ASSERT_TRUE(context.BitBlt(1, 1, 4, 4, sourceBitmap, 0, 0, c.op)) << std::hex << c.op;
        // The operation works on each channel by itself, so the expected colour is put together
        // from three separate calls.
        Color expected = Rgb(c.expected(RedOf(pattern), RedOf(source), RedOf(destination)),
                             c.expected(GreenOf(pattern), GreenOf(source), GreenOf(destination)),
                             c.expected(BlueOf(pattern), BlueOf(source), BlueOf(destination)));
        // The copy covers (1, 1) to (4, 4) of a 6 x 6 bitmap. The first and last pixel inside and
        // two corners of the rim outside mark its extent.
        EXPECT_EQ(bitmap.GetPixel(1, 1), expected) << std::hex << c.op;
        EXPECT_EQ(bitmap.GetPixel(4, 4), expected) << std::hex << c.op;
        EXPECT_EQ(bitmap.GetPixel(0, 0), destination) << std::hex << c.op;
        EXPECT_EQ(bitmap.GetPixel(5, 5), destination) << std::hex << c.op;
    }
}

TEST(DrawingContextCopies, RefusalsAndPatternOnlyOperations) {
    Bitmap bitmap = Paper();
    DrawingContext context(bitmap);
    EXPECT_FALSE(context.PatBlt({0, 0, 4, 4}, raster_op::SrcCopy)); // needs a source
    EXPECT_FALSE(context.BitBlt(0, 0, -2, 3, bitmap, 0, 0, raster_op::SrcCopy));
    // A null brush has no pattern to offer, so even an operation that needs no source is refused.
    context.SetBrush({BrushStyle::Null, 0});
    EXPECT_FALSE(context.PatBlt({0, 0, 4, 4}, raster_op::PatCopy));
    // A refusal must come before any pixel is touched, so the bitmap is still blank after three of
    // them.
    ExpectPixels(bitmap, [](int32_t, int32_t) { return false; });

    context.SetBrush({BrushStyle::Solid, kInk});
    EXPECT_TRUE(context.PatBlt({2, 2, 5, 6}, raster_op::PatCopy));
    ExpectPixels(bitmap, [](int32_t x, int32_t y) { return InRect({2, 2, 5, 6}, x, y); });
}

TEST(DrawingContextCopies, SourceOutsideItsBitmapLeavesTheDestination) {
    Bitmap source(4, 4);
    source.Fill(kInk);
    Bitmap bitmap = Paper();
    DrawingContext context(bitmap);
    // Source columns -2..5 and rows 1..4: only 0..3 and 1..3 exist.
    EXPECT_TRUE(context.BitBlt(5, 5, 8, 4, source, -2, 1, raster_op::SrcCopy));
    // Two missing columns on the left move the first copied column to 5 + 2 = 7, and four columns
    // follow up to 10. Source rows 1 to 3 land on rows 5 to 7. The call still succeeds.
    ExpectPixels(bitmap, [](int32_t x, int32_t y) { return InRect({7, 5, 11, 8}, x, y); });
}

TEST(DrawingContextCopies, OverlappingCopiesWithinOneBitmap) {
    Bitmap bitmap(8, 1);
    for (int32_t x = 0; x < 8; ++x) {
        // Each pixel carries its own column number in red, so a copied pixel tells where it came
        // from.
        bitmap.SetPixel(x, 0, Rgb(static_cast<uint8_t>(x), 0, 0));
    }
    DrawingContext context(bitmap);
    // Source and destination share columns 2 to 5. Copying from the left would overwrite column 2
    // with 0 before it is read for column 4, which would then show 0 and not 2.
    ASSERT_TRUE(context.BitBlt(2, 0, 6, 1, context, 0, 0, raster_op::SrcCopy));
    for (int32_t x = 2; x < 8; ++x) {
        EXPECT_EQ(bitmap.GetPixel(x, 0), Rgb(static_cast<uint8_t>(x - 2), 0, 0)) << x;
    }
}

TEST(DrawingContextCopies, CopyingFromAnotherContextUsesItsOrigin) {
    Bitmap sourceBitmap = Paper();
    sourceBitmap.SetPixel(7, 6, kInk);
    DrawingContext source(sourceBitmap, {5, 5}, {0, 0, 16, 12});
    Bitmap bitmap = Paper();
    DrawingContext context(bitmap);
    context.BitBlt(0, 0, 4, 4, source, 1, 0, raster_op::SrcCopy); // source (1, 0) is bitmap (6, 5)
    // Destination (x, y) takes bitmap pixel (6 + x, 5 + y), so the ink at (7, 6) arrives at (1,
    // 1).
    ExpectPixels(bitmap, [](int32_t x, int32_t y) { return x == 1 && y == 1; });
}

TEST(DrawingContextCopies, StretchMapsColumnsAndRowsByIntegerDivision) {
    Bitmap source(5, 3);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            // Red holds the column and green the row, so a wrong mapping shows on either axis.
            source.SetPixel(x, y, Rgb(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0));
        }
    }
    struct Case {
        Rect destination;
        Rect sourceRect;
    };
    const Case cases[] = {
        {{0, 0, 12, 7}, {0, 0, 5, 3}}, // enlarge
        {{1, 2, 3, 4}, {0, 0, 5, 3}},  // shrink
        {{0, 0, 9, 9}, {1, 1, 4, 3}},  // part of the source
        {{0, 0, 5, 3}, {0, 0, 5, 3}},  // same size
    };
    for (const auto& c : cases) {
        Bitmap bitmap(13, 9);
        bitmap.Fill(kPaper);
        DrawingContext context(bitmap);
        ASSERT_TRUE(context.StretchBlt(c.destination, source, c.sourceRect, raster_op::SrcCopy));
        for (int32_t y = c.destination.top; y < c.destination.bottom; ++y) {
            for (int32_t x = c.destination.left; x < c.destination.right; ++x) {
                int32_t i = x - c.destination.left;
                int32_t j = y - c.destination.top;
                // Multiplying before dividing keeps the fraction. From 5 columns to 12, i = 2
                // gives 10 / 12 = 0, i = 3 gives 15 / 12 = 1 and i = 11 gives 55 / 12 = 4.
                // Shrinking to 2 columns takes source columns 0 and 5 / 2 = 2 and skips the rest.
                int32_t sx = c.sourceRect.left + i * c.sourceRect.Width() / c.destination.Width();
                int32_t sy = c.sourceRect.top + j * c.sourceRect.Height() / c.destination.Height();
                ASSERT_EQ(bitmap.GetPixel(x, y), source.GetPixel(sx, sy)) << x << "," << y;
            }
        }
        // The bitmap is 13 wide, so even the 12-pixel destination leaves a column to check that
        // nothing spills over its right edge.
        EXPECT_EQ(bitmap.GetPixel(c.destination.right, c.destination.top), kPaper);
    }
    Bitmap bitmap = Paper();
    DrawingContext context(bitmap);
    // A destination without width and a source whose right edge is left of its left edge are both
    // refused.
    EXPECT_FALSE(context.StretchBlt({0, 0, 0, 4}, source, {0, 0, 5, 3}, raster_op::SrcCopy));
    EXPECT_FALSE(context.StretchBlt({0, 0, 4, 4}, source, {3, 0, 1, 3}, raster_op::SrcCopy));
}

TEST(DrawingContextCopies, TransparentCopySkipsExactlyTheKeyColour) {
    // Colours one step off magenta are copied; only magenta itself is not.
    const Color row[] = {kMagenta, Rgb(254, 0, 255), Rgb(255, 1, 255), Rgb(255, 0, 254), kInk};
    Bitmap source(5, 1);
    for (int32_t x = 0; x < 5; ++x) {
        source.SetPixel(x, 0, row[x]);
    }
    Bitmap bitmap = Paper(10, 2);
    DrawingContext context(bitmap);
    ASSERT_TRUE(context.TransparentBlt({0, 0, 5, 1}, source, {0, 0, 5, 1}, kMagenta));
    EXPECT_EQ(bitmap.GetPixel(0, 0), kPaper);
    for (int32_t x = 1; x < 5; ++x) {
        EXPECT_EQ(bitmap.GetPixel(x, 0), row[x]) << x;
    }
    // Scaled when the sizes differ: each source pixel covers two columns.
    ASSERT_TRUE(context.TransparentBlt({0, 1, 10, 2}, source, {0, 0, 5, 1}, kMagenta));
    for (int32_t x = 0; x < 10; ++x) {
        // Columns 0 and 1 come from the key-coloured pixel and keep the paper; columns 2 and 3
        // show row[1], and so on up to row[4] in columns 8 and 9.
        EXPECT_EQ(bitmap.GetPixel(x, 1), x < 2 ? kPaper : row[x / 2]) << x;
    }
}

TEST(DrawingContextClip, HugeShapesCostOnlyTheirVisiblePart) {
    // The sides are 2,000,000,000 long, which still fits in int32_t. Products of such lengths do
    // not, and a loop over the whole shape would practically never finish.
    constexpr int32_t far = 1'000'000'000;
    Bitmap source(1, 1);
    source.Fill(kInk);
    Bitmap bitmap = Paper();
    DrawingContext context(bitmap);
    ASSERT_TRUE(context.StretchBlt({-far, -far, far, far}, source, {0, 0, 1, 1}, raster_op::SrcCopy));
    ExpectPixels(bitmap, [](int32_t, int32_t) { return true; });

    // The middle of an ellipse far larger than the bitmap is all brush.
    Bitmap second = Paper();
    DrawingContext ellipse(second);
    // The outline has a colour of its own, so any outline pixel that strayed into the visible part
    // would be noticed.
    ellipse.SetPen({PenStyle::Solid, 3, Rgb(1, 1, 1)});
    ellipse.SetBrush({BrushStyle::Solid, kInk});
    ellipse.Ellipse({-far, -far, far, far});
    ExpectPixels(second, [](int32_t, int32_t) { return true; });
}
