/*
 * Draws text into small bitmaps and checks where the pixels land. No expected images are stored:
 * results are compared with font metrics, or with a second canvas on which TextOut draws the same
 * text at a computed point. TextOut is therefore checked first against the measured extent, and
 * the DrawText tests for alignment, wrapping and turned fonts build on it. The fixture makes its
 * device current and creates the fonts, and each canvas starts as blank paper.
 */
#include "platform/Device.h"
#include "platform/DrawingContext.h"
#include "platform/FontCatalog.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr Color kPaper = Rgb(255, 255, 255);
constexpr Color kInk = Rgb(0, 0, 0);

// The smallest rectangle holding every pixel that is not paper.
Rect InkBox(const Bitmap& bitmap, Color paper = kPaper) {
    Rect box;
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            if (bitmap.GetPixel(x, y) != paper) {
                // Right and bottom are exclusive: a single pixel at (3, 5) gives {3, 5, 4, 6}. A
                // blank bitmap leaves the box empty, which callers use to tell that nothing was
                // drawn.
                box = box.Union({x, y, x + 1, y + 1});
            }
        }
    }
    return box;
}

// An empty inner rectangle fails, so a drawing that left no ink cannot pass. Touching edges are
// allowed.
bool Inside(const Rect& inner, const Rect& outer) {
    return !inner.IsEmpty() && inner.left >= outer.left && inner.top >= outer.top &&
           inner.right <= outer.right && inner.bottom <= outer.bottom;
}

class TextDrawingTest : public ::testing::Test {
  protected:
    // The device member is already built when this body runs, so the fonts and contexts of a test
    // are made while it is current.
    TextDrawingTest() { device.MakeCurrent(); }

    // Escapement is in tenths of a degree, counted anticlockwise: 900 makes text run upward.
    std::shared_ptr<const Font> Make(Text face, int32_t height, int32_t escapement = 0,
                                     int32_t weight = 400) {
        FontSpec spec{std::move(face), height, weight};
        spec.escapement = escapement;
        return device.fonts().Create(spec);
    }
    // A paper bitmap with a context that draws black text, transparently.
    struct Canvas {
        // Must stay declared before the context, which is constructed on it.
        Bitmap bitmap;
        DrawingContext context;
        Canvas(int32_t width, int32_t height, std::shared_ptr<const Font> font)
            : bitmap(width, height), context(bitmap) {
            bitmap.Fill(kPaper);
            context.SetBackgroundMode(BackgroundMode::Transparent);
            context.SetTextColor(kInk);
            context.SelectFont(std::move(font));
        }
    };

    Device device;
};

} // namespace

TEST_F(TextDrawingTest, InkLiesInsideTheExtentBox) {
    // Covers descenders, accented capitals, wide letters, tall brackets and signs outside ASCII,
    // where ink is most likely to leave the cell.
    const Text texts[] = {u"Hello", u"Quillet gjpqy", u"\u00c9t\u00e9 \u00b6\u00ac", u"WWW|[]",
                          u"7\u00d73\u2212\u00f7"};
    for (const Text face : {u"Tahoma", u"DejaVu Serif"}) {
        for (int32_t height : {9, 13, 26}) {
            for (int32_t weight : {400, 700}) {
                auto font = Make(face, height, 0, weight);
                for (const auto& text : texts) {
                    Canvas canvas(300, 60, font);
                    canvas.context.TextOut(10, 12, text);
                    Size extent = canvas.context.GetTextExtent(text);
                    Rect ink = InkBox(canvas.bitmap);
                    SCOPED_TRACE(ToUtf8(face) + " " + std::to_string(height) + " " + ToUtf8(text));
                    EXPECT_TRUE(Inside(ink, {10, 12, 10 + extent.cx, 12 + extent.cy}))
                        << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom << " extent "
                        << extent.cx << "x" << extent.cy;
                    EXPECT_EQ(extent.cy, canvas.context.GetTextMetrics().height);
                    // The ink fills most of the box along the text.
                    EXPECT_GT(ink.Width() * 10, extent.cx * 7);
                }
            }
        }
    }
}

TEST_F(TextDrawingTest, QuarterTurnsTurnTheCellAroundTheStartPoint) {
    const Text text = u"Upward 12";
    for (int32_t turn = 0; turn < 4; ++turn) {
        auto font = Make(u"Tahoma", 16, turn * 900);
        Canvas canvas(200, 200, font);
        Point at{100, 100};
        canvas.context.TextOut(at.x, at.y, text);
        Size extent = canvas.context.GetTextExtent(text);
        // The extent is measured along the text whatever the turn, so cx becomes the cell's height
        // for the odd turns. With an extent of 50 by 16, turn 1 gives {100, 50, 116, 100}.
        const Rect cells[] = {
            {at.x, at.y, at.x + extent.cx, at.y + extent.cy}, // rightward, cell below
            {at.x, at.y - extent.cx, at.x + extent.cy, at.y}, // upward, cell to the right
            {at.x - extent.cx, at.y - extent.cy, at.x, at.y}, // leftward, upside down
            {at.x - extent.cy, at.y, at.x, at.y + extent.cx}, // downward, cell to the left
        };
        Rect ink = InkBox(canvas.bitmap);
        EXPECT_TRUE(Inside(ink, cells[turn]))
            << turn << ": " << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
        // Odd turns run vertically, so their length shows in the height of the ink.
        int32_t along = turn % 2 == 0 ? ink.Width() : ink.Height();
        EXPECT_GT(along * 10, extent.cx * 7) << turn;
    }
    // A half turn is the unturned text rotated about the cell's centre.
    Canvas straight(120, 40, Make(u"Tahoma", 16));
    Canvas turned(120, 40, Make(u"Tahoma", 16, 1800));
    Size extent = straight.context.GetTextExtent(text);
    straight.context.TextOut(5, 5, text);
    // Half-turned text extends left and up from its start, so it begins at the opposite corner.
    // With an extent of 40 by 16 it starts at (45, 21) and covers the same cell as the straight
    // text drawn from (5, 5).
    turned.context.TextOut(5 + extent.cx, 5 + extent.cy, text);
    for (int32_t y = 5; y < 5 + extent.cy; ++y) {
        for (int32_t x = 5; x < 5 + extent.cx; ++x) {
            // Each pixel is compared with its mirror in both directions. For a width of 40, column
            // 5 pairs with 44 and column 6 with 43.
            ASSERT_EQ(straight.bitmap.GetPixel(x, y),
                      turned.bitmap.GetPixel(5 + extent.cx - 1 - (x - 5), 5 + extent.cy - 1 - (y - 5)))
                << x << "," << y;
        }
    }
}

TEST_F(TextDrawingTest, OpaqueModeFillsExactlyTheCell) {
    constexpr Color ground = Rgb(0, 0, 156);
    Canvas canvas(100, 40, Make(u"Tahoma", 13));
    canvas.context.SetBackgroundMode(BackgroundMode::Opaque);
    canvas.context.SetBackgroundColor(ground);
    canvas.context.SetTextColor(Rgb(255, 255, 255));
    canvas.context.TextOut(4, 6, u"Cell");
    Size extent = canvas.context.GetTextExtent(u"Cell");
    // The letters have the colour of the paper, so the box is made by the background alone. It
    // equals the cell only if the fill reaches every edge and goes past none.
    EXPECT_EQ(InkBox(canvas.bitmap), (Rect{4, 6, 4 + extent.cx, 6 + extent.cy}));
    EXPECT_EQ(canvas.bitmap.GetPixel(4, 6), ground);
    EXPECT_EQ(canvas.bitmap.GetPixel(4 + extent.cx - 1, 6 + extent.cy - 1), ground);
}

TEST_F(TextDrawingTest, FormatFlagsPlaceTheLineAsTextOutWould) {
    const Text text = u"Key 7";
    const Rect rect{10, 8, 150, 48};
    auto font = Make(u"Tahoma", 13);
    Size extent = font->Extent(text);
    struct Case {
        uint32_t format{};
        Point expected;
    };
    using namespace text_format;
    // The rectangle is 140 wide and 40 high. For a text of 30 by 13, centring gives x = 10 + 110 /
    // 2 = 65 and right alignment x = 120; vertical centring gives y = 8 + 27 / 2 = 21, the odd
    // pixel being left below.
    const Case cases[] = {
        {SingleLine, {10, 8}},
        {SingleLine | Center, {10 + (140 - extent.cx) / 2, 8}},
        {SingleLine | Right, {150 - extent.cx, 8}},
        {SingleLine | VerticalCenter, {10, 8 + (40 - extent.cy) / 2}},
        {SingleLine | Bottom, {10, 48 - extent.cy}},
        {SingleLine | Right | VerticalCenter,
         {150 - extent.cx, 8 + (40 - extent.cy) / 2}}, // 38, as the fields use
        {SingleLine | Center | VerticalCenter, {10 + (140 - extent.cx) / 2, 8 + (40 - extent.cy) / 2}},
        {VerticalCenter, {10, 8}}, // vertical placement needs a single line
    };
    for (const auto& c : cases) {
        Canvas drawn(200, 60, font);
        // The return value is the height of the line, whatever the alignment.
        EXPECT_EQ(drawn.context.DrawText(text, rect, c.format), extent.cy);
        Canvas reference(200, 60, font);
        reference.context.TextOut(c.expected.x, c.expected.y, text);
        EXPECT_EQ(drawn.bitmap, reference.bitmap) << std::hex << c.format;
    }
}

TEST_F(TextDrawingTest, ClipsToTheRectangleUnlessTold) {
    auto font = Make(u"Tahoma", 20);
    const Rect rect{20, 10, 60, 22}; // narrower and lower than the text
    Canvas clipped(200, 60, font);
    clipped.context.DrawText(u"Overflowing", rect, text_format::SingleLine);
    Rect ink = InkBox(clipped.bitmap);
    EXPECT_TRUE(Inside(ink, rect));
    // Ink right up to the edge shows that a letter is cut there, not that letters which do not fit
    // are left out.
    EXPECT_EQ(ink.right, rect.right);

    Canvas unclipped(200, 60, font);
    unclipped.context.DrawText(u"Overflowing", rect, text_format::SingleLine | text_format::NoClip);
    EXPECT_GT(InkBox(unclipped.bitmap).right, rect.right);
    EXPECT_GT(InkBox(unclipped.bitmap).bottom, rect.bottom);
}

TEST_F(TextDrawingTest, LinesBreakAtLineEndsAndWrapAtBlanks) {
    auto font = Make(u"Tahoma", 13);
    int32_t line = font->metrics().height;
    Canvas canvas(200, 100, font);
    DrawingContext& context = canvas.context;
    int32_t wordWidth = font->Extent(u"alpha").cx;
    // One pixel too narrow for "alpha be", so "beta" has to move down whole; a break between
    // letters would still have fitted part of it on the first line.
    Rect narrow{0, 0, wordWidth + font->Extent(u" be").cx - 1, 100};

    Rect needed;
    EXPECT_EQ(context.DrawText(u"alpha beta gamma", narrow, text_format::WordBreak | text_format::CalcRect,
                               &needed),
              3 * line);
    // The width is that of the widest wrapped line, without the blanks at the breaks, and not that
    // of the rectangle passed in.
    EXPECT_EQ(needed, (Rect{0, 0, font->Extent(u"gamma").cx, 3 * line}));
    // A CR LF pair is one line end, and a lone LF or CR is one as well: three ends, four lines.
    // With SingleLine, as below, they do not break the line.
    EXPECT_EQ(context.DrawText(u"one\r\ntwo\nthree\rfour", {0, 0, 200, 100}, text_format::CalcRect),
              4 * line);
    EXPECT_EQ(
        context.DrawText(u"one\r\ntwo", {0, 0, 200, 100}, text_format::SingleLine | text_format::CalcRect),
        line);
    // Without WordBreak a long line stays one line.
    EXPECT_EQ(context.DrawText(u"alpha beta gamma", narrow, text_format::CalcRect), line);
    // A word wider than the rectangle is not cut.
    EXPECT_EQ(context.DrawText(u"incomprehensibilities", {0, 0, 10, 100},
                               text_format::WordBreak | text_format::CalcRect),
              line);
    // CalcRect draws nothing.
    EXPECT_TRUE(InkBox(canvas.bitmap).IsEmpty());

    // The second wrapped line is the word drawn one line lower.
    context.DrawText(u"alpha beta", narrow, text_format::WordBreak);
    Canvas reference(200, 100, font);
    reference.context.TextOut(0, 0, u"alpha");
    // The blank at the break is dropped, so the second line starts at x = 0.
    reference.context.TextOut(0, line, u"beta");
    EXPECT_EQ(canvas.bitmap, reference.bitmap);
}

TEST_F(TextDrawingTest, PrefixesUnderlineUnlessNoPrefix) {
    auto font = Make(u"Tahoma", 13);
    Canvas canvas(200, 40, font);
    Rect needed;
    // A doubled ampersand stands for one literal ampersand and is measured as such; with NoPrefix
    // both are kept.
    canvas.context.DrawText(u"A&&B", {0, 0, 200, 40}, text_format::SingleLine | text_format::CalcRect,
                            &needed);
    EXPECT_EQ(needed.Width(), font->Extent(u"A&B").cx);
    canvas.context.DrawText(u"A&&B", {0, 0, 200, 40},
                            text_format::SingleLine | text_format::NoPrefix | text_format::CalcRect, &needed);
    EXPECT_EQ(needed.Width(), font->Extent(u"A&&B").cx);

    canvas.context.DrawText(u"&File", {0, 0, 200, 40}, text_format::SingleLine);
    Canvas plain(200, 40, font);
    plain.context.DrawText(u"File", {0, 0, 200, 40}, text_format::SingleLine);
    // The underline is one row high, two rows below the last row of the ascent if that is counted
    // from row 0, and as wide as the advance of the F, not its ink.
    int32_t underlineRow = font->metrics().ascent + 1;
    int32_t advance = font->Advance(U'F');
    for (int32_t x = 0; x < 200; ++x) {
        for (int32_t y = 0; y < 40; ++y) {
            // Outside the underline the picture must equal plain "File", so the ampersand takes up
            // no room.
            Color expected = (y == underlineRow && x < advance) ? kInk : plain.bitmap.GetPixel(x, y);
            ASSERT_EQ(canvas.bitmap.GetPixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(TextDrawingTest, TurnedFontsLayOutAlongTheTurnedRectangle) {
    auto font = Make(u"Tahoma", 14, 900);
    const Rect rect{20, 10, 50, 190}; // tall: the upward text runs along its height
    Canvas canvas(100, 200, font);
    Size extent = font->Extent(u"Page");
    canvas.context.DrawText(u"Page", rect,
                            text_format::SingleLine | text_format::Center | text_format::VerticalCenter);
    // The rectangle is 30 wide and 180 high, and the text's length is centred in the height. For
    // an extent of 32 by 14 the start is x = 20 + 16 / 2 = 28 and y = 190 - 148 / 2 = 116.
    Canvas reference(100, 200, font);
    // Upward text starts at the bottom; centring along and across the rectangle.
    reference.context.TextOut(20 + (30 - extent.cy) / 2, 190 - (180 - extent.cx) / 2, u"Page");
    EXPECT_EQ(canvas.bitmap, reference.bitmap);
    // Two blank bitmaps would also be equal, so the comparison needs this check beside it.
    EXPECT_FALSE(InkBox(canvas.bitmap).IsEmpty());
}

TEST_F(TextDrawingTest, WithoutASelectedFontTheDefaultFontIsUsed) {
    // The null font stands for none selected; measuring and drawing must then fall back to the
    // same default, 16 pixels high.
    Canvas canvas(100, 40, nullptr);
    EXPECT_EQ(canvas.context.GetTextMetrics().height, 16);
    canvas.context.TextOut(0, 0, u"Default");
    EXPECT_TRUE(Inside(InkBox(canvas.bitmap), {0, 0, canvas.context.GetTextExtent(u"Default").cx, 16}));
}
