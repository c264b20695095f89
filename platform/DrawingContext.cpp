/*
 * Draws shapes, bitmap copies and text into a Bitmap through a current state of origin, clip, pen,
 * brush, colours and font. Callers give drawing coordinates; the origin turns them into target
 * pixels, and the clip is a list of disjoint rectangles in target pixels. Most drawing ends in
 * ForEachVisiblePart, which cuts an area to the clip, reports it through Drawn and hands the
 * pieces to a pixel loop. Those loops write without bounds checks, so they depend on the
 * constructor having cut the clip to the bitmap and on later calls merely narrowing it or
 * restoring a saved one.
 */
#include "platform/DrawingContext.h"

#include "platform/Device.h"
#include "platform/FontCatalog.h"
#include "platform/Screen.h"
#include "platform/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>

namespace platform {

namespace {

// The quarter turn that maps a line's text space (u along the text, v down
// the cell) to target pixels, with the cell's top left corner at origin.
struct QuarterTurn {
    // Number of quarter turns. Turn 1 makes the text run upwards, 2 runs it right to left upside
    // down, 3 runs it downwards; 0 and other values leave it level.
    int32_t rotation{};
    Point origin;

    // Turning swaps which edges become left and top, so each case is written to keep the result
    // ordered. With rotation 1 and origin (5, 20), the text rectangle {0, 0, 10, 4} becomes {5,
    // 10, 9, 20}: ten pixels along the text turn into ten rows, ending just above row 20.
    Rect ToTarget(const Rect& r) const {
        switch (rotation) {
        case 1:
            return {origin.x + r.top, origin.y - r.right, origin.x + r.bottom, origin.y - r.left};
        case 2:
            return {origin.x - r.right, origin.y - r.bottom, origin.x - r.left, origin.y - r.top};
        case 3:
            return {origin.x - r.bottom, origin.y + r.left, origin.x - r.top, origin.y + r.right};
        default:
            return r.Offset(origin.x, origin.y);
        }
    }
    // The text-space pixel drawn at target pixel (x, y).
    Point ToText(int32_t x, int32_t y) const {
        // The inverse of ToTarget for single pixels. The -1 comes from half-open rectangles: with
        // rotation 1 and origin (5, 20), text pixel (0, 0) lies in row 19, and 20 - 1 - 19 gives 0
        // again. Without it, rotated glyphs would be read one pixel off.
        switch (rotation) {
        case 1:
            return {origin.y - 1 - y, x - origin.x};
        case 2:
            return {origin.x - 1 - x, origin.y - 1 - y};
        case 3:
            return {y - origin.y, origin.x - 1 - x};
        default:
            return {x - origin.x, y - origin.y};
        }
    }
    // A corner point of text space (not a pixel) in target coordinates.
    Point CornerToTarget(int32_t u, int32_t v) const {
        // No -1 here, since a corner lies between pixels. DrawText uses this to place line starts
        // and measured rectangles.
        switch (rotation) {
        case 1:
            return {origin.x + v, origin.y - u};
        case 2:
            return {origin.x - u, origin.y - v};
        case 3:
            return {origin.x - v, origin.y + u};
        default:
            return {origin.x + u, origin.y + v};
        }
    }
};

// Does no range check; callers must pass a position inside the bitmap. Moving 3 bytes goes one
// pixel to the right, but rows are stored bottom-up, so the next row down must be looked up again
// rather than reached by adding the stride.
uint8_t* PixelAt(Bitmap& bitmap, int32_t x, int32_t y) {
    return bitmap.RowFromTop(y) + static_cast<ptrdiff_t>(x) * 3;
}
const uint8_t* PixelAt(const Bitmap& bitmap, int32_t x, int32_t y) {
    return bitmap.RowFromTop(y) + static_cast<ptrdiff_t>(x) * 3;
}

uint8_t Blend(uint8_t foreground, uint8_t background, uint32_t coverage) {
    // Weighted mean of the two values, with 127 added so that the division rounds to nearest.
    // Foreground 200 over background 100 at coverage 128 gives (25600 + 12700 + 127) / 255 = 150.
    // The sum stays below 65536, so it cannot overflow.
    return static_cast<uint8_t>((foreground * coverage + background * (255 - coverage) + 127) / 255);
}

uint8_t OperationOf(uint32_t rasterOp) {
    // The operation is the third byte of the raster code; the other bits are ignored. 0x00CC0020
    // gives 0xCC.
    return static_cast<uint8_t>((rasterOp >> 16) & 0xFF);
}
bool UsesPattern(uint8_t op) {
    // The high four bits hold the results for a pattern bit of 1, the low four those for 0. When
    // both halves are equal the pattern cannot matter: 0xCC has C twice and needs no brush, 0xF0
    // has F and 0 and does.
    return ((op >> 4) & 0x0F) != (op & 0x0F);
}
bool UsesSource(uint8_t op) {
    // The same test for the source, whose bit splits the table into pairs: bits 2, 3, 6 and 7
    // against bits 0, 1, 4 and 5. For 0xCC it compares 0x33 with 0x00, so a source is needed; for
    // 0x55 both sides are 0x11, so none is.
    return ((op >> 2) & 0x33) != (op & 0x33);
}

// Bit i of the operation is the result for pattern, source and destination
// bits (i >> 2, i >> 1, i) & 1.
uint8_t Ternary(uint8_t op, uint8_t pattern, uint8_t source, uint8_t destination) {
    // Shortcuts for ten operations; they give what the general loop below would give, without its
    // eight steps per byte.
    switch (op) {
    case 0xCC:
        return source;
    case 0xEE:
        return source | destination;
    case 0x88:
        return source & destination;
    case 0x66:
        return source ^ destination;
    case 0x33:
        return static_cast<uint8_t>(~source);
    case 0x55:
        return static_cast<uint8_t>(~destination);
    case 0x5A:
        return pattern ^ destination;
    case 0xF0:
        return pattern;
    case 0x00:
        return 0;
    case 0xFF:
        return 0xFF;
    default:
        break;
    }
    uint8_t result = 0;
    // Each set bit of the operation adds the term for its own combination of inputs, worked on all
    // 8 bits of the bytes at once. For 0x22, bits 1 and 5 are set; their terms differ only in the
    // pattern, so together they leave ~source & destination.
    for (int i = 0; i < 8; ++i) {
        if (op & (1 << i)) {
            uint8_t p = (i & 4) ? pattern : static_cast<uint8_t>(~pattern);
            uint8_t s = (i & 2) ? source : static_cast<uint8_t>(~source);
            uint8_t d = (i & 1) ? destination : static_cast<uint8_t>(~destination);
            result |= p & s & d;
        }
    }
    return result;
}

// Accepts corners in either order, so {10, 8, 2, 3} becomes {2, 3, 10, 8}.
Rect Normalized(const Rect& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

} // namespace

DrawingContext::DrawingContext(Bitmap& target, Point origin, Rect clip) : target_(target) {
    state_.origin = origin;
    // The clip argument is in target pixels and is not moved by origin. Cutting it to the bitmap
    // here is what lets the pixel loops write without checks. If nothing remains, the list stays
    // empty and later drawing has no effect.
    Rect visible = clip.Intersect({0, 0, target.Width(), target.Height()});
    if (!visible.IsEmpty()) {
        state_.clip.push_back(visible);
    }
}

DrawingContext::DrawingContext(Bitmap& target)
    : DrawingContext(target, {0, 0}, {0, 0, target.Width(), target.Height()}) {}

void DrawingContext::Save() {
    // Copies the whole state, including the clip list, font and line position, so calls can be
    // nested.
    saved_.push_back(state_);
}

bool DrawingContext::Restore() {
    // A Restore without a matching Save answers false and leaves the current state as it is.
    if (saved_.empty()) {
        return false;
    }
    state_ = std::move(saved_.back());
    saved_.pop_back();
    return true;
}

Pen DrawingContext::SetPen(const Pen& pen) {
    // Like the setters after it, hands back the previous value, so a caller can put it back later
    // without a full Save and Restore.
    return std::exchange(state_.pen, pen);
}
Brush DrawingContext::SetBrush(const Brush& brush) {
    return std::exchange(state_.brush, brush);
}
Color DrawingContext::SetTextColor(Color color) {
    return std::exchange(state_.textColor, color);
}
Color DrawingContext::SetBackgroundColor(Color color) {
    return std::exchange(state_.backgroundColor, color);
}
BackgroundMode DrawingContext::SetBackgroundMode(BackgroundMode mode) {
    return std::exchange(state_.backgroundMode, mode);
}
std::shared_ptr<const Font> DrawingContext::SelectFont(std::shared_ptr<const Font> font) {
    return std::exchange(state_.font, std::move(font));
}

std::shared_ptr<const Font> DrawingContext::font() const {
    // A null selection means the current device's default font. Without a selection and without a
    // current device the result is null, so the text methods must check it before use.
    if (state_.font) {
        return state_.font;
    }
    if (Device* device = Device::CurrentOrNull()) {
        return device->fonts().DefaultFont();
    }
    return nullptr;
}

void DrawingContext::Translate(int32_t dx, int32_t dy) {
    // Moves only later drawing. The clip is held in target pixels, so it stays where it is on the
    // bitmap.
    state_.origin.x += dx;
    state_.origin.y += dy;
}

void DrawingContext::IntersectClipRect(const Rect& rect) {
    Rect limit = ToTarget(Normalized(rect));
    std::vector<Rect> narrowed;
    // Parts of disjoint rectangles are disjoint too, so narrowing each one keeps the rule that no
    // pixel belongs to two parts. A rectangle that misses them all leaves an empty list, and
    // nothing is drawn from then on.
    for (const Rect& part : state_.clip) {
        Rect kept = part.Intersect(limit);
        if (!kept.IsEmpty()) {
            narrowed.push_back(kept);
        }
    }
    state_.clip = std::move(narrowed);
}

void DrawingContext::ExcludeClipRect(const Rect& rect) {
    Rect hole = ToTarget(Normalized(rect));
    if (hole.IsEmpty()) {
        return;
    }
    std::vector<Rect> remaining;
    for (const Rect& part : state_.clip) {
        Rect overlap = part.Intersect(hole);
        if (overlap.IsEmpty()) {
            remaining.push_back(part);
            continue;
        }
        // What is left around the hole: full-width bands above and below, then the left and right
        // pieces between them, so that none overlap. Cutting {2, 3, 5, 6} out of {0, 0, 10, 10}
        // leaves {0, 0, 10, 3}, {0, 6, 10, 10}, {0, 3, 2, 6} and {5, 3, 10, 6}, which is 91 of the
        // 100 pixels. Pieces without area are dropped, as when the hole touches an edge.
        const Rect pieces[] = {
            {part.left, part.top, part.right, overlap.top},
            {part.left, overlap.bottom, part.right, part.bottom},
            {part.left, overlap.top, overlap.left, overlap.bottom},
            {overlap.right, overlap.top, part.right, overlap.bottom},
        };
        for (const Rect& piece : pieces) {
            if (!piece.IsEmpty()) {
                remaining.push_back(piece);
            }
        }
    }
    state_.clip = std::move(remaining);
}

// The result is in drawing coordinates and bounds all parts, so it can also cover holes cut by
// ExcludeClipRect. Use IsVisible to ask about a single point.
Rect DrawingContext::ClipBox() const {
    Rect box;
    for (const Rect& part : state_.clip) {
        box = box.Union(part);
    }
    return box.IsEmpty() ? Rect{} : box.Offset(-state_.origin.x, -state_.origin.y);
}

bool DrawingContext::IsVisible(Point point) const {
    Point p{point.x + state_.origin.x, point.y + state_.origin.y};
    return std::any_of(state_.clip.begin(), state_.clip.end(),
                       [&](const Rect& part) { return part.Contains(p); });
}

// Takes target coordinates. With no drawnTo_ set, as a context may draw into a plain bitmap, there
// is nobody to tell.
void DrawingContext::Drawn(const Rect& area) const {
    if (drawnTo_ != nullptr) {
        drawnTo_->MarkChanged(area);
    }
}

// Takes bounds in target pixels and calls draw with non-empty pieces that lie inside the clip.
// Because the parts are disjoint, no pixel is handed out twice; an operation such as an exclusive
// or would otherwise undo itself where parts overlap.
template <typename Draw> void DrawingContext::ForEachVisiblePart(const Rect& bounds, Draw&& draw) const {
    if (bounds.IsEmpty()) {
        return;
    }
    for (const Rect& part : state_.clip) {
        Rect visible = part.Intersect(bounds);
        if (visible == bounds) {
            Drawn(bounds);
            draw(bounds); // fully visible in one part: the clip parts are disjoint
            return;
        }
        if (!visible.IsEmpty()) {
            Drawn(visible);
            draw(visible);
        }
    }
}

void DrawingContext::FillTargetRect(const Rect& rect, Color color) {
    ForEachVisiblePart(rect, [&](const Rect& part) {
        // Only the first row is built pixel by pixel, in blue, green, red order; the rows below
        // are copied from it. The part is never empty here, so a first row exists.
        uint8_t* first = PixelAt(target_, part.left, part.top);
        for (int32_t x = 0; x < part.Width(); ++x) {
            first[static_cast<ptrdiff_t>(x) * 3] = BlueOf(color);
            first[x * 3 + 1] = GreenOf(color);
            first[x * 3 + 2] = RedOf(color);
        }
        size_t bytes = static_cast<size_t>(part.Width()) * 3;
        for (int32_t y = part.top + 1; y < part.bottom; ++y) {
            std::memcpy(PixelAt(target_, part.left, y), first, bytes);
        }
    });
}

void DrawingContext::FillRect(const Rect& rect, Color color) {
    FillTargetRect(ToTarget(rect), color);
}

void DrawingContext::FrameRect(const Rect& rect, Color color) {
    Rect r = ToTarget(rect);
    if (r.IsEmpty()) {
        return;
    }
    // Top and bottom strips take the full width, and the side strips leave out those two rows. A
    // rectangle one row high is covered by the horizontal strips alone.
    FillTargetRect({r.left, r.top, r.right, r.top + 1}, color);
    FillTargetRect({r.left, r.bottom - 1, r.right, r.bottom}, color);
    FillTargetRect({r.left, r.top + 1, r.left + 1, r.bottom - 1}, color);
    FillTargetRect({r.right - 1, r.top + 1, r.right, r.bottom - 1}, color);
}

void DrawingContext::Rectangle(const Rect& rect) {
    Rect r = Normalized(rect);
    const Pen& pen = state_.pen;
    const Brush& brush = state_.brush;
    // Without a pen the filled area leaves out the last column and row: {0, 0, 10, 8} fills
    // columns 0 to 8 and rows 0 to 6. Ellipse shrinks its box in the same way.
    if (pen.style == PenStyle::Null) {
        if (brush.style == BrushStyle::Solid) {
            FillRect({r.left, r.top, r.right - 1, r.bottom - 1}, brush.color);
        }
        return;
    }
    if (r.IsEmpty()) {
        return;
    }
    // The fill must come before the outline, because a pen wider than 1 reaches over the inner
    // pixels and has to end up on top.
    if (brush.style == BrushStyle::Solid) {
        FillRect(r.Inflate(-1, -1), brush.color);
    }
    if (pen.width <= 1) {
        FrameRect(r, pen.color);
        return;
    }
    // The corners are the outermost pixels of the rectangle, hence the -1 on the right and bottom.
    // DrawLine leaves out each end point, but the next side starts there, and the fifth point
    // closes the loop. Wide pens are centred on these pixels, so a width of 3 also paints one
    // pixel outside the rectangle.
    const Point corners[] = {{r.left, r.top},
                             {r.right - 1, r.top},
                             {r.right - 1, r.bottom - 1},
                             {r.left, r.bottom - 1},
                             {r.left, r.top}};
    for (int i = 0; i < 4; ++i) {
        DrawLine(corners[i], corners[i + 1], pen);
    }
}

void DrawingContext::Ellipse(const Rect& rect) {
    Rect r = Normalized(rect);
    const Pen& pen = state_.pen;
    const Brush& brush = state_.brush;
    bool outlined = pen.style == PenStyle::Solid;
    if (!outlined) {
        r.right -= 1;
        r.bottom -= 1;
    }
    if (r.IsEmpty()) {
        return;
    }
    int64_t width = r.Width();
    int64_t height = r.Height();
    double a = static_cast<double>(width) / 2.0;
    double b = static_cast<double>(height) / 2.0;
    // The span of row j: the pixels whose centres lie inside the ellipse.
    // Spans only narrow away from the middle row.
    auto spanOf = [&](int64_t j) -> std::pair<int64_t, int64_t> {
        // The row's centre is scaled to -1..1 from top to bottom, and the circle equation gives
        // half the width at that height. In a 4 by 4 ellipse, row 0 has dy = -0.75 and half =
        // 1.32, so its span is columns 1 to 2; row 1 has half = 1.94 and spans 0 to 3. The max
        // with 0 keeps rounding from giving a negative root.
        double dy = (static_cast<double>(j) + 0.5 - b) / b;
        double half = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        auto first = static_cast<int64_t>(std::ceil(a - half - 0.5));
        auto last = static_cast<int64_t>(std::floor(a + half - 0.5));
        return {std::max<int64_t>(first, 0), std::min(last, width - 1)};
    };
    int64_t penWidth = std::max(1, pen.width);
    Rect box = ToTarget(r);
    Rect visible;
    // Finds the rows worth working on, so a huge ellipse costs no more than its visible rows.
    // FillTargetRect still does the exact clipping.
    for (const Rect& part : state_.clip) {
        visible = visible.Union(part.Intersect(box));
    }
    for (int64_t j = visible.top - box.top; j < visible.bottom - box.top; ++j) {
        auto [first, last] = spanOf(j);
        // No pixel centre of this row lies inside, which can happen near the tips of a narrow
        // ellipse.
        if (first > last) {
            continue;
        }
        int64_t insideFirst = first;
        int64_t insideLast = last;
        if (outlined) {
            // The inside is what stays after taking penWidth pixels off
            // along the row and the column; the rows penWidth above and
            // below are the narrowest of those in between.
            if (j - penWidth < 0 || j + penWidth >= height) {
                // First above last marks an empty inside, so the whole span of this row is painted
                // with the pen below.
                insideFirst = 1;
                insideLast = 0;
            } else {
                auto above = spanOf(j - penWidth);
                auto below = spanOf(j + penWidth);
                // In the 4 by 4 ellipse with a pen of 1, row 1 spans 0 to 3 and row 0 above it
                // spans 1 to 2. The inside becomes columns 1 to 2, leaving columns 0 and 3 to the
                // pen.
                insideFirst = std::max({first + penWidth, above.first, below.first});
                insideLast = std::min({last - penWidth, above.second, below.second});
            }
        }
        auto y = static_cast<int32_t>(box.top + j);
        // Takes columns with both ends included, counted from the left of the box; the + 1 makes
        // the half-open rectangle.
        auto fill = [&](int64_t from, int64_t to, Color color) {
            FillTargetRect(
                {static_cast<int32_t>(box.left + from), y, static_cast<int32_t>(box.left + to + 1), y + 1},
                color);
        };
        if (insideFirst > insideLast) {
            if (outlined) {
                fill(first, last, pen.color);
            } else if (brush.style == BrushStyle::Solid) {
                fill(first, last, brush.color);
            }
            continue;
        }
        if (brush.style == BrushStyle::Solid) {
            fill(insideFirst, insideLast, brush.color);
        }
        if (outlined) {
            // The two pen runs end right beside the inside span, so brush and pen never paint the
            // same pixel. With a null brush the inside keeps what was there.
            fill(first, insideFirst - 1, pen.color);
            fill(insideLast + 1, last, pen.color);
        }
    }
}

Point DrawingContext::MoveTo(Point point) {
    return std::exchange(state_.position, point);
}

void DrawingContext::LineTo(Point point) {
    DrawLine(state_.position, point, state_.pen);
    // The end point was not painted, but it is the start of the next LineTo, so a chain of thin
    // lines has no gap at the joints. Only the very last point stays unpainted.
    state_.position = point;
}

// Leaves the position used by LineTo alone. Fewer than two points draw nothing, and the last point
// is left out as with LineTo.
void DrawingContext::Polyline(std::span<const Point> points) {
    for (size_t i = 1; i < points.size(); ++i) {
        DrawLine(points[i - 1], points[i], state_.pen);
    }
}

void DrawingContext::PlotPenPoint(int32_t x, int32_t y, const Pen& pen) {
    int32_t width = std::max(1, pen.width);
    // The common thin pen is tested against the clip directly, without the work of a rectangle
    // fill. Returning at the first hit is enough because the parts are disjoint.
    if (width == 1) {
        Point p{x + state_.origin.x, y + state_.origin.y};
        for (const Rect& part : state_.clip) {
            if (part.Contains(p)) {
                target_.SetPixel(p.x, p.y, pen.color);
                Drawn({p.x, p.y, p.x + 1, p.y + 1});
                return;
            }
        }
        return;
    }
    // A wide pen stamps a square around the point. An even width puts the extra pixel to the right
    // and below: width 4 at x = 10 covers columns 9 to 12.
    int32_t left = x - (width - 1) / 2;
    int32_t top = y - (width - 1) / 2;
    FillRect({left, top, left + width, top + width}, pen.color);
}

void DrawingContext::DrawLine(Point from, Point to, const Pen& pen) {
    if (pen.style == PenStyle::Null || from == to) {
        return;
    }
    int32_t width = std::max(1, pen.width);
    // The pen's reach on either side of the line; together with the line's own pixel they add up
    // to width. Width 4 gives 1 and 2, the same square that PlotPenPoint stamps, so straight and
    // slanted lines are equally thick.
    int32_t before = (width - 1) / 2;
    int32_t after = width / 2;
    if (from.y == to.y || from.x == to.x) {
        // Straight lines are one rectangle without the end point.
        Rect line;
        if (from.y == to.y) {
            // Drawn right to left, the omitted end point is on the left, so the range starts one
            // further on. From (5, 2) to (1, 2) it covers columns 2 to 5; in the other direction
            // it covers 1 to 4.
            int32_t first = from.x < to.x ? from.x : to.x + 1;
            int32_t last = from.x < to.x ? to.x - 1 : from.x;
            line = {first - before, from.y - before, last + 1 + after, from.y + 1 + after};
        } else {
            int32_t first = from.y < to.y ? from.y : to.y + 1;
            int32_t last = from.y < to.y ? to.y - 1 : from.y;
            line = {from.x - before, first - before, from.x + 1 + after, last + 1 + after};
        }
        FillRect(line, pen.color);
        return;
    }
    int32_t dx = std::abs(to.x - from.x);
    int32_t dy = -std::abs(to.y - from.y);
    int32_t stepX = from.x < to.x ? 1 : -1;
    int32_t stepY = from.y < to.y ? 1 : -1;
    // Bresenham's line algorithm, with dy kept negative so one error value serves both axes. From
    // (0, 0) to (3, 1) the error starts at 2 and the points painted are (0, 0), (1, 0) and (2, 1);
    // the loop stops on reaching the end point, before painting it.
    int32_t error = dx + dy;
    Point p = from;
    while (p != to) {
        PlotPenPoint(p.x, p.y, pen);
        // Both tests must use the error from before this step, so it is stored first. When both
        // hold, the line moves diagonally.
        int32_t doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            p.x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            p.y += stepY;
        }
    }
}

void DrawingContext::SetPixel(Point point, Color color) {
    if (IsVisible(point)) {
        target_.SetPixel(point.x + state_.origin.x, point.y + state_.origin.y, color);
        Drawn({point.x + state_.origin.x, point.y + state_.origin.y, point.x + state_.origin.x + 1,
               point.y + state_.origin.y + 1});
    }
}

Color DrawingContext::GetPixel(Point point) const {
    // Points in a clipped-out hole also give kInvalidColor, even though the bitmap has a colour
    // there.
    if (!IsVisible(point)) {
        return kInvalidColor;
    }
    return target_.GetPixel(point.x + state_.origin.x, point.y + state_.origin.y);
}

bool DrawingContext::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const DrawingContext& source,
                            int32_t sourceX, int32_t sourceY, uint32_t rasterOp) {
    // The source position is given in the source context's drawing coordinates, so its origin is
    // added. Its clip is not applied: pixels hidden there can still be copied.
    Point from = source.origin();
    return Blit({x, y, x + width, y + height}, &source.target_,
                {sourceX + from.x, sourceY + from.y, sourceX + from.x + width, sourceY + from.y + height},
                rasterOp);
}

bool DrawingContext::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap& source,
                            int32_t sourceX, int32_t sourceY, uint32_t rasterOp) {
    return Blit({x, y, x + width, y + height}, &source, {sourceX, sourceY, sourceX + width, sourceY + height},
                rasterOp);
}

bool DrawingContext::PatBlt(const Rect& rect, uint32_t rasterOp) {
    // With no source bitmap, Blit answers false for operations that need one. The source rectangle
    // merely has to match in size.
    return Blit(rect, nullptr, {0, 0, rect.Width(), rect.Height()}, rasterOp);
}

bool DrawingContext::Blit(const Rect& destination, const Bitmap* source, const Rect& sourceRect,
                          uint32_t rasterOp) {
    // A negative size is refused, but a zero size passes and draws nothing, unlike in Stretch,
    // where it fails.
    if (destination.Width() < 0 || destination.Height() < 0) {
        return false;
    }
    uint8_t op = OperationOf(rasterOp);
    if (UsesSource(op) && !source) {
        return false;
    }
    if (UsesPattern(op) && state_.brush.style == BrushStyle::Null) {
        return false;
    }
    Rect target = ToTarget(destination);
    // Adding shift to a target pixel gives its source pixel. It must be taken before target is cut
    // down, or the picture would slide towards the clipped corner. A destination at (10, 10) with
    // a source at (0, 0) gives (-10, -10); if the source bitmap is only 6 by 6, the target then
    // shrinks to {10, 10, 16, 16}.
    Point shift{sourceRect.left - target.left, sourceRect.top - target.top};
    std::optional<Bitmap> copy;
    if (UsesSource(op)) {
        // Only the destination pixels that have a source pixel are drawn.
        Rect available = sourceRect.Intersect({0, 0, source->Width(), source->Height()});
        target = available.Offset(-shift.x, -shift.y).Intersect(target);
        // When a bitmap is copied onto itself, as in scrolling, pixels could be overwritten before
        // they are read. Reading from a snapshot avoids this and also keeps memcpy from seeing
        // overlapping memory.
        if (source == &target_) {
            copy.emplace(target_);
            source = &*copy;
        }
    }
    if (op == 0xCC) {
        // Plain copies (every key face, every paint's last step) go row by
        // row, the rows stored bottom-up in both bitmaps.
        ForEachVisiblePart(target, [&](const Rect& part) {
            const size_t bytes = static_cast<size_t>(part.Width()) * 3;
            for (int32_t y = part.top; y < part.bottom; ++y) {
                std::memcpy(PixelAt(target_, part.left, y),
                            PixelAt(*source, part.left + shift.x, y + shift.y), bytes);
            }
        });
        return true;
    }
    // In the byte order of a pixel. Each row piece starts on a pixel, so i % 3 below picks the
    // matching channel.
    const uint8_t pattern[3] = {BlueOf(state_.brush.color), GreenOf(state_.brush.color),
                                RedOf(state_.brush.color)};
    ForEachVisiblePart(target, [&](const Rect& part) {
        size_t bytes = static_cast<size_t>(part.Width()) * 3;
        for (int32_t y = part.top; y < part.bottom; ++y) {
            uint8_t* out = PixelAt(target_, part.left, y);
            const uint8_t* in =
                source && UsesSource(op) ? PixelAt(*source, part.left + shift.x, y + shift.y) : nullptr;
            if (op == 0xCC) {
                std::memcpy(out, in, bytes);
                continue;
            }
            for (size_t i = 0; i < bytes; ++i) {
                // Without a source the operation does not depend on it, so 0 is as good as any
                // other value.
                out[i] = Ternary(op, pattern[i % 3], in ? in[i] : 0, out[i]);
            }
        }
    });
    return true;
}

bool DrawingContext::StretchBlt(const Rect& destination, const DrawingContext& source, const Rect& sourceRect,
                                uint32_t rasterOp) {
    return Stretch(destination, source.target_, sourceRect.Offset(source.origin().x, source.origin().y),
                   rasterOp, nullptr);
}

bool DrawingContext::StretchBlt(const Rect& destination, const Bitmap& source, const Rect& sourceRect,
                                uint32_t rasterOp) {
    return Stretch(destination, source, sourceRect, rasterOp, nullptr);
}

bool DrawingContext::TransparentBlt(const Rect& destination, const DrawingContext& source,
                                    const Rect& sourceRect, Color key) {
    return Stretch(destination, source.target_, sourceRect.Offset(source.origin().x, source.origin().y),
                   raster_op::SrcCopy, &key);
}

bool DrawingContext::TransparentBlt(const Rect& destination, const Bitmap& source, const Rect& sourceRect,
                                    Color key) {
    return Stretch(destination, source, sourceRect, raster_op::SrcCopy, &key);
}

// Handles both scaling and colour-keyed copies; a null key means no transparent colour. Copies of
// equal size leave early for Blit or KeyedCopy, which need no position tables.
bool DrawingContext::Stretch(const Rect& destination, const Bitmap& source, const Rect& sourceRect,
                             uint32_t rasterOp, const Color* key) {
    if (destination.IsEmpty() || sourceRect.IsEmpty()) {
        return false;
    }
    int32_t destinationWidth = destination.Width();
    int32_t destinationHeight = destination.Height();
    int32_t sourceWidth = sourceRect.Width();
    int32_t sourceHeight = sourceRect.Height();
    if (!key && destinationWidth == sourceWidth && destinationHeight == sourceHeight) {
        return Blit(destination, &source, sourceRect, rasterOp);
    }
    uint8_t op = OperationOf(rasterOp);
    if (UsesPattern(op) && state_.brush.style == BrushStyle::Null) {
        return false;
    }
    if (key && destinationWidth == sourceWidth && destinationHeight == sourceHeight) {
        KeyedCopy(destination, source, sourceRect, *key);
        return true;
    }
    // Source column and row of each visible destination column and row; -1
    // where the source lies outside its bitmap. Only the visible part is
    // mapped, however large the destination.
    Rect target = ToTarget(destination);
    Rect visible;
    for (const Rect& part : state_.clip) {
        visible = visible.Union(part.Intersect(target));
    }
    // Being fully clipped away counts as success; false is kept for arguments that cannot be
    // drawn.
    if (visible.IsEmpty()) {
        return true;
    }
    std::vector<int32_t> columns(visible.Width());
    for (int32_t x = visible.left; x < visible.right; ++x) {
        // Nearest-pixel scaling without blending: a source 3 wide drawn 6 wide reads columns 0, 0,
        // 1, 1, 2, 2, and one 4 wide drawn 2 wide reads 0 and 2. The 64-bit i keeps the product
        // from overflowing for large sizes. The index counts from the full target's left edge, so
        // clipping does not change which source column a pixel gets.
        int64_t i = x - target.left;
        int32_t sourceX = sourceRect.left + static_cast<int32_t>(i * sourceWidth / destinationWidth);
        columns[x - visible.left] = sourceX >= 0 && sourceX < source.Width() ? sourceX : -1;
    }
    std::vector<int32_t> rows(visible.Height());
    for (int32_t y = visible.top; y < visible.bottom; ++y) {
        int64_t j = y - target.top;
        int32_t sourceY = sourceRect.top + static_cast<int32_t>(j * sourceHeight / destinationHeight);
        rows[y - visible.top] = sourceY >= 0 && sourceY < source.Height() ? sourceY : -1;
    }
    const Bitmap* from = &source;
    std::optional<Bitmap> copy;
    // Scaling a bitmap onto itself needs the same snapshot as Blit, or later rows would read
    // pixels already replaced.
    if (from == &target_) {
        copy.emplace(target_);
        from = &*copy;
    }
    const uint8_t keyBytes[3] = {key ? BlueOf(*key) : uint8_t{0}, key ? GreenOf(*key) : uint8_t{0},
                                 key ? RedOf(*key) : uint8_t{0}};
    const uint8_t pattern[3] = {BlueOf(state_.brush.color), GreenOf(state_.brush.color),
                                RedOf(state_.brush.color)};
    ForEachVisiblePart(target, [&](const Rect& part) {
        for (int32_t y = part.top; y < part.bottom; ++y) {
            // Clip parts lie inside the visible box, so subtracting its top left corner always
            // gives a valid table index.
            int32_t sourceY = rows[y - visible.top];
            if (sourceY < 0) {
                continue;
            }
            const uint8_t* sourceRow = from->RowFromTop(sourceY);
            uint8_t* out = PixelAt(target_, part.left, y);
            for (int32_t x = part.left; x < part.right; ++x, out += 3) {
                int32_t sourceX = columns[x - visible.left];
                if (sourceX < 0) {
                    continue;
                }
                const uint8_t* in = sourceRow + static_cast<ptrdiff_t>(sourceX) * 3;
                if (key) {
                    // A pixel is skipped only when all three channels equal the key; a near match
                    // is copied as it is.
                    if (in[0] != keyBytes[0] || in[1] != keyBytes[1] || in[2] != keyBytes[2]) {
                        out[0] = in[0];
                        out[1] = in[1];
                        out[2] = in[2];
                    }
                } else if (op == 0xCC) {
                    out[0] = in[0];
                    out[1] = in[1];
                    out[2] = in[2];
                } else {
                    for (int c = 0; c < 3; ++c) {
                        out[c] = Ternary(op, pattern[c], in[c], out[c]);
                    }
                }
            }
        }
    });
    return true;
}

void DrawingContext::KeyedCopy(const Rect& destination, const Bitmap& source, const Rect& sourceRect,
                               Color key) {
    // Relies on both rectangles having the same size, which Stretch checks before calling. One
    // fixed shift then maps every pixel, and cutting target to the source bitmap keeps the reads
    // in range.
    Rect target = ToTarget(destination);
    const Point shift{sourceRect.left - target.left, sourceRect.top - target.top};
    // Only the destination pixels that have a source pixel are drawn.
    target = sourceRect.Intersect({0, 0, source.Width(), source.Height()})
                 .Offset(-shift.x, -shift.y)
                 .Intersect(target);
    const Bitmap* from = &source;
    std::optional<Bitmap> copy;
    if (from == &target_) {
        copy.emplace(target_);
        from = &*copy;
    }
    const uint8_t blue = BlueOf(key);
    const uint8_t green = GreenOf(key);
    const uint8_t red = RedOf(key);
    ForEachVisiblePart(target, [&](const Rect& part) {
        for (int32_t y = part.top; y < part.bottom; ++y) {
            const uint8_t* in = PixelAt(*from, part.left + shift.x, y + shift.y);
            uint8_t* out = PixelAt(target_, part.left, y);
            for (int32_t x = part.left; x < part.right; ++x, in += 3, out += 3) {
                if (in[0] != blue || in[1] != green || in[2] != red) {
                    out[0] = in[0];
                    out[1] = in[1];
                    out[2] = in[2];
                }
            }
        }
    });
}

// Paints one line of characters. The reference and textClip are in target pixels, with the
// reference at the corner where the text cell starts; the state's clip applies on top of textClip.
void DrawingContext::DrawGlyphRun(const Font& font, Point reference, std::u32string_view text,
                                  const Rect* textClip, std::span<const int32_t> underlined) {
    const TextMetrics& metrics = font.metrics();
    QuarterTurn turn{font.rotation(), reference};
    int32_t width = 0;
    for (char32_t c : text) {
        width += font.Advance(c);
    }
    // Nothing is drawn outside the run's cell, so that measured extents
    // bound the ink (overhangs of the end glyphs are cut).
    Rect cell = turn.ToTarget({0, 0, width, metrics.height});
    if (textClip) {
        cell = cell.Intersect(*textClip);
    }
    auto clipped = [&](const Rect& rect) { return rect.Intersect(cell); };
    // The whole cell is filled once, before any glyph. Filling glyph by glyph would wipe out the
    // part of a glyph that hangs over into its neighbour's space.
    if (state_.backgroundMode == BackgroundMode::Opaque) {
        FillTargetRect(cell, state_.backgroundColor);
    }
    const uint8_t color[3] = {BlueOf(state_.textColor), GreenOf(state_.textColor), RedOf(state_.textColor)};
    int32_t pen = 0;
    size_t nextUnderline = 0;
    for (size_t index = 0; index < text.size(); ++index) {
        const Glyph& glyph = font.GlyphFor(text[index]);
        // The glyph's box in text space: left shifts it from the pen position, and top is its
        // height above the baseline. With an ascent of 12 and a top of 9, the glyph starts at row
        // 3 of the cell.
        Rect glyphBox{pen + glyph.left, metrics.ascent - glyph.top, pen + glyph.left + glyph.width,
                      metrics.ascent - glyph.top + glyph.height};
        auto paint = [&](uint8_t* out, uint32_t coverage) {
            // Full coverage is written directly and zero leaves the pixel alone, so blending is
            // spent on the glyph's edges.
            if (coverage == 255) {
                out[0] = color[0];
                out[1] = color[1];
                out[2] = color[2];
            } else if (coverage != 0) {
                out[0] = Blend(color[0], out[0], coverage);
                out[1] = Blend(color[1], out[1], coverage);
                out[2] = Blend(color[2], out[2], coverage);
            }
        };
        ForEachVisiblePart(clipped(turn.ToTarget(glyphBox)), [&](const Rect& part) {
            for (int32_t y = part.top; y < part.bottom; ++y) {
                uint8_t* out = PixelAt(target_, part.left, y);
                if (turn.rotation == 0) {
                    // Level text reads coverage straight along the row. Clipping may have cut the
                    // part's top or left, so the start is its offset inside the glyph's box, with
                    // glyph.width values to a row.
                    const uint8_t* coverage =
                        glyph.coverage.data() +
                        static_cast<size_t>(y - reference.y - glyphBox.top) * glyph.width +
                        (part.left - reference.x - glyphBox.left);
                    for (int32_t x = part.left; x < part.right; ++x, out += 3) {
                        paint(out, *coverage++);
                    }
                    continue;
                }
                for (int32_t x = part.left; x < part.right; ++x, out += 3) {
                    // For turned text, neighbouring target pixels are not neighbours in the
                    // coverage table, so each one is mapped back to text space.
                    Point at = turn.ToText(x, y);
                    paint(out, glyph.coverage[static_cast<size_t>(at.y - glyphBox.top) * glyph.width +
                                              (at.x - glyphBox.left)]);
                }
            }
        });
        // Walks the underline list alongside the text, so its indices must be in ascending order.
        // They count code points, not 16-bit units. A repeated index is passed over at the next
        // character.
        while (nextUnderline < underlined.size() && underlined[nextUnderline] < static_cast<int32_t>(index)) {
            ++nextUnderline;
        }
        if (nextUnderline < underlined.size() && underlined[nextUnderline] == static_cast<int32_t>(index)) {
            // One row below the baseline's first row, but kept within the cell: ascent 12 and
            // height 16 give row 13, while height 13 gives row 12. Otherwise the cell's edge would
            // cut the line away.
            int32_t row = std::min(metrics.ascent + 1, metrics.height - 1);
            FillTargetRect(clipped(turn.ToTarget({pen, row, pen + glyph.advance, row + 1})),
                           state_.textColor);
        }
        pen += glyph.advance;
    }
}

void DrawingContext::TextOut(int32_t x, int32_t y, TextView text) {
    std::shared_ptr<const Font> selected = font();
    if (!selected || text.empty()) {
        return;
    }
    // Converting to code points first makes a surrogate pair one glyph. No prefix handling or line
    // breaking happens here, and the state's clip is the only limit.
    std::u32string codePoints = CodePointsOf(text);
    DrawGlyphRun(*selected, {x + state_.origin.x, y + state_.origin.y}, codePoints, nullptr, {});
}

int32_t DrawingContext::DrawText(TextView text, const Rect& rect, uint32_t format, Rect* calculatedRect) {
    std::shared_ptr<const Font> selected = font();
    if (!selected) {
        return 0;
    }
    const Font& f = *selected;
    int32_t rotation = f.rotation();
    // Lay out in the rectangle turned so that the text reads along it.
    bool across = rotation % 2 == 1;
    // For text running up or down, the length available to a line is the rectangle's height.
    int32_t width = across ? rect.Height() : rect.Width();
    int32_t height = across ? rect.Width() : rect.Height();
    const Point corners[] = {
        {rect.left, rect.top}, {rect.left, rect.bottom}, {rect.right, rect.bottom}, {rect.right, rect.top}};
    // The text starts at a different corner for each turn: bottom left when it runs upwards,
    // bottom right upside down, top right downwards. This turn is in drawing coordinates; the
    // state's origin is added when a line is drawn. The rotation must be 0 to 3, as it indexes the
    // corners.
    QuarterTurn turn{rotation, corners[rotation]};

    std::vector<TextLine> lines;
    constexpr uint32_t kOneLineAsWritten = text_format::SingleLine | text_format::NoPrefix;
    if ((format & kOneLineAsWritten) == kOneLineAsWritten) {
        // What LayoutText gives for one line without prefixes, without its
        // passes over the text (key labels are drawn so at every press).
        if (!text.empty()) {
            TextLine& line = lines.emplace_back();
            line.text = CodePointsOf(text);
            for (char32_t c : line.text) {
                line.width += f.Advance(c);
            }
        }
    } else {
        lines = LayoutText(f, text, width, format);
    }
    int32_t lineHeight = f.metrics().height;
    int32_t textHeight = static_cast<int32_t>(lines.size()) * lineHeight;
    // Measures without drawing. The rectangle grows from the text's starting corner, whatever the
    // alignment flags say. For rotation 1 in {0, 0, 50, 100}, a text 30 long and 16 high gives
    // corners (0, 100) and (16, 70), which Normalized orders into {0, 70, 16, 100}.
    if (format & text_format::CalcRect) {
        if (calculatedRect) {
            int32_t widest = 0;
            for (const auto& line : lines) {
                widest = std::max(widest, line.width);
            }
            Point a = turn.CornerToTarget(0, 0);
            Point b = turn.CornerToTarget(widest, textHeight);
            *calculatedRect = Normalized({a.x, a.y, b.x, b.y});
        }
        return textHeight;
    }
    Rect clip = ToTarget(rect);
    // NoClip lifts only the limit of the given rectangle; the state's clip still holds.
    const Rect* textClip = (format & text_format::NoClip) ? nullptr : &clip;
    int32_t top = 0;
    // Vertical placement applies to single lines; several lines start at the top. A line taller
    // than the space gets a negative top when centred: height 10 and line height 20 give -5, so it
    // is cut equally above and below.
    if (format & text_format::SingleLine) {
        if (format & text_format::VerticalCenter) {
            top = (height - lineHeight) / 2;
        } else if (format & text_format::Bottom) {
            top = height - lineHeight;
        }
    }
    for (const auto& line : lines) {
        int32_t left = 0;
        if (format & text_format::Center) {
            // Each line is placed by its own width, so centred lines of different lengths share a
            // middle rather than a left edge.
            left = (width - line.width) / 2;
        } else if (format & text_format::Right) {
            left = width - line.width;
        }
        Point start = turn.CornerToTarget(left, top);
        DrawGlyphRun(f, {start.x + state_.origin.x, start.y + state_.origin.y}, line.text, textClip,
                     line.underlined);
        top += lineHeight;
    }
    return textHeight;
}

Size DrawingContext::GetTextExtent(TextView text) const {
    std::shared_ptr<const Font> selected = font();
    // Without any font the size is zero, so layout code gets a usable answer even with no current
    // device.
    return selected ? selected->Extent(text) : Size{};
}

TextMetrics DrawingContext::GetTextMetrics() const {
    std::shared_ptr<const Font> selected = font();
    return selected ? selected->metrics() : TextMetrics{};
}

} // namespace platform
