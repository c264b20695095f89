// A drawing context: draws into a Bitmap through an origin and a clip.
//
// Coordinates given to the calls are the context's own; origin is where
// the context's (0, 0) lies in the target bitmap. The clip is a set of
// rectangles in target coordinates: the base clip given at construction,
// narrowed by IntersectClipRect and ExcludeClipRect (so a window can leave
// out its visible children). Every call asks the clip first (fully visible,
// fully hidden or split) and then draws along its fast path.
//
// Rectangle rules, as on the device: the rectangle calls (FillRect,
// FrameRect, Rectangle, Ellipse, the copies, DrawText) cover left..right-1
// and top..bottom-1. Lines leave out their end point. Code that draws a
// rectangle including its right and bottom edge passes right + 1 and
// bottom + 1.
//
// State (pen, brush, colours, background mode, font, current position,
// origin offset and clip) is kept as a stack: Save/Restore, or StateSaver
// for a scope.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Forward.h"
#include "platform/Geometry.h"
#include "platform/Text.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform {

// Raster operations with the device's values. The third byte from the
// bottom selects the operation; every one of the 256 ternary operations of
// pattern (the brush), source and destination is carried out.
namespace raster_op {
constexpr uint32_t SrcCopy = 0x00CC0020;
constexpr uint32_t SrcPaint = 0x00EE0086;
constexpr uint32_t SrcAnd = 0x008800C6;
constexpr uint32_t SrcInvert = 0x00660046;
constexpr uint32_t NotSrcCopy = 0x00330008;
constexpr uint32_t Blackness = 0x00000042;
constexpr uint32_t Whiteness = 0x00FF0062;
constexpr uint32_t DstInvert = 0x00550009;
constexpr uint32_t PatCopy = 0x00F00021;
constexpr uint32_t PatInvert = 0x005A0049;
} // namespace raster_op

// DrawText format flags with the device's values.
namespace text_format {
constexpr uint32_t Left = 0x0;
constexpr uint32_t Top = 0x0;
constexpr uint32_t Center = 0x1;
constexpr uint32_t Right = 0x2;
constexpr uint32_t VerticalCenter = 0x4;
constexpr uint32_t Bottom = 0x8;
constexpr uint32_t WordBreak = 0x10;
constexpr uint32_t SingleLine = 0x20;
constexpr uint32_t NoClip = 0x100;
constexpr uint32_t CalcRect = 0x400;
constexpr uint32_t NoPrefix = 0x800;
} // namespace text_format

// What GetPixel answers for a point outside the clip.
constexpr Color kInvalidColor = 0xFFFFFFFF;

enum class PenStyle { Solid, Null };
enum class BrushStyle { Solid, Null };
enum class BackgroundMode { Transparent, Opaque };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int32_t width = 1; // below 1 counts as 1
    Color color = 0;
};

struct Brush {
    BrushStyle style = BrushStyle::Solid;
    Color color = Rgb(255, 255, 255);
};

class DrawingContext {
  public:
    DrawingContext(Bitmap& target, Point origin, Rect clip);
    // A memory context over the whole bitmap.
    explicit DrawingContext(Bitmap& target);

    Bitmap& target() { return target_; }
    const Bitmap& target() const { return target_; }
    // A context on the device screen tells the screen what it draws, pixel
    // area by pixel area, so that a display sends only that.
    void ReportDrawingTo(Screen& screen) { drawnTo_ = &screen; }
    // Where the context's (0, 0) lies in the target now.
    Point origin() const { return state_.origin; }

    // State stack. Restore without a matching Save does nothing and
    // returns false.
    void Save();
    bool Restore();
    class StateSaver {
      public:
        explicit StateSaver(DrawingContext& context) : context_(context) { context_.Save(); }
        ~StateSaver() { context_.Restore(); }
        StateSaver(const StateSaver&) = delete;
        StateSaver& operator=(const StateSaver&) = delete;

      private:
        DrawingContext& context_;
    };

    // Each setter returns the previous value.
    Pen SetPen(const Pen& pen);
    Brush SetBrush(const Brush& brush);
    Color SetTextColor(Color color);
    Color SetBackgroundColor(Color color);
    BackgroundMode SetBackgroundMode(BackgroundMode mode);
    std::shared_ptr<const Font> SelectFont(std::shared_ptr<const Font> font);
    const Pen& pen() const { return state_.pen; }
    const Brush& brush() const { return state_.brush; }
    Color textColor() const { return state_.textColor; }
    Color backgroundColor() const { return state_.backgroundColor; }
    BackgroundMode backgroundMode() const { return state_.backgroundMode; }
    // The selected font, or the device's default font when none is
    // selected (null only when neither exists).
    std::shared_ptr<const Font> font() const;

    // Moves the context's (0, 0) by (dx, dy); the clip stays where it is.
    void Translate(int32_t dx, int32_t dy);
    // Narrow the clip (rectangles in context coordinates).
    void IntersectClipRect(const Rect& rect);
    void ExcludeClipRect(const Rect& rect);
    // The bounding box of the clip, in context coordinates.
    Rect ClipBox() const;
    bool IsVisible(Point point) const;

    // Rectangles: left..right-1, top..bottom-1.
    void FillRect(const Rect& rect, Color color);
    void FrameRect(const Rect& rect, Color color);
    // Outline with the pen, inside filled with the brush. With a null pen
    // the fill covers left..right-2 and top..bottom-2, as on the device.
    void Rectangle(const Rect& rect);
    // The ellipse inscribed in the rectangle, same pen and brush rules.
    void Ellipse(const Rect& rect);

    Point MoveTo(Point point); // returns the previous position
    // Draws from the current position up to, not including, the point, and
    // makes the point the current position. A pen wider than one pixel
    // paints a square of its width, centred (odd widths) or with the extra
    // pixel right and below (even widths), at every point of the line.
    void LineTo(Point point);
    // Each segment as LineTo; the last point is not drawn. Does not use or
    // change the current position.
    void Polyline(std::span<const Point> points);

    void SetPixel(Point point, Color color);
    Color GetPixel(Point point) const;

    // Block copies. The source area is clipped to the source bitmap; the
    // destination pixels without a source stay as they are. Source and
    // destination may overlap. Operations that use the source fail (false)
    // without one; operations that use the pattern fail with a null brush.
    bool BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const DrawingContext& source,
                int32_t sourceX, int32_t sourceY, uint32_t rasterOp);
    bool BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap& source, int32_t sourceX,
                int32_t sourceY, uint32_t rasterOp);
    // Raster operations that use only the brush and the destination.
    bool PatBlt(const Rect& rect, uint32_t rasterOp);
    // Nearest-neighbour scaling: destination column i takes source column
    // sourceRect.left + i * sourceWidth / destinationWidth (rows alike).
    // Negative or empty sizes fail.
    bool StretchBlt(const Rect& destination, const DrawingContext& source, const Rect& sourceRect,
                    uint32_t rasterOp);
    bool StretchBlt(const Rect& destination, const Bitmap& source, const Rect& sourceRect, uint32_t rasterOp);
    // Copies, scaled as StretchBlt when the sizes differ, every source pixel
    // except those exactly equal to the key colour.
    bool TransparentBlt(const Rect& destination, const DrawingContext& source, const Rect& sourceRect,
                        Color key);
    bool TransparentBlt(const Rect& destination, const Bitmap& source, const Rect& sourceRect, Color key);

    // Text in the selected font and text colour. (x, y) is the top left of
    // the text's cell before rotation: with a font turned a quarter, the
    // text runs upward from (x, y) and its cell lies right of x. The cell is
    // the text's extent; nothing is drawn outside it (the overhang of a
    // slanted last letter is cut). Opaque background mode fills the cell
    // with the background colour first.
    void TextOut(int32_t x, int32_t y, TextView text);
    // Lays out and draws text in the rectangle with text_format flags, and
    // returns the height of the text drawn. Vertical centring and bottom
    // alignment apply to single lines only; without SingleLine, line breaks
    // ("\r\n", "\r", "\n") start new lines and WordBreak wraps at blanks (a
    // word wider than the rectangle runs over). Without NoPrefix "&" marks
    // the next character underlined and "&&" draws "&". Without NoClip the
    // text is clipped to the rectangle. With CalcRect nothing is drawn and
    // calculatedRect, when given, receives the rectangle the text needs. A
    // rotated font lays the lines out along the turned rectangle.
    int32_t DrawText(TextView text, const Rect& rect, uint32_t format, Rect* calculatedRect = nullptr);
    // Width of the text along its direction and the cell height.
    Size GetTextExtent(TextView text) const;
    TextMetrics GetTextMetrics() const;

  private:
    struct State {
        Pen pen;
        Brush brush;
        Color textColor = 0;
        Color backgroundColor = Rgb(255, 255, 255);
        BackgroundMode backgroundMode = BackgroundMode::Opaque;
        std::shared_ptr<const Font> font;
        Point position;
        Point origin;
        std::vector<Rect> clip; // disjoint, target coordinates
    };

    // Calls draw(part) for each part of the target rectangle that the clip
    // leaves visible.
    template <typename Draw> void ForEachVisiblePart(const Rect& bounds, Draw&& draw) const;
    Rect ToTarget(const Rect& rect) const { return rect.Offset(state_.origin.x, state_.origin.y); }
    void FillTargetRect(const Rect& rect, Color color);
    void PlotPenPoint(int32_t x, int32_t y, const Pen& pen);
    void DrawLine(Point from, Point to, const Pen& pen);
    bool Blit(const Rect& destination, const Bitmap* source, const Rect& sourceRect, uint32_t rasterOp);
    bool Stretch(const Rect& destination, const Bitmap& source, const Rect& sourceRect, uint32_t rasterOp,
                 const Color* key);
    // Stretch with a key colour where the sizes are equal: every source
    // pixel but the key's, unscaled.
    void KeyedCopy(const Rect& destination, const Bitmap& source, const Rect& sourceRect, Color key);
    // Draws one line of text with its cell's top left (before rotation) at
    // reference, in target coordinates, clipped also to textClip if given.
    void DrawGlyphRun(const Font& font, Point reference, std::u32string_view text, const Rect* textClip,
                      std::span<const int32_t> underlined);

    // Marks a target area as drawn on the screen reported to.
    void Drawn(const Rect& area) const;

    Bitmap& target_;
    State state_;
    std::vector<State> saved_;
    Screen* drawnTo_ = nullptr;
};

} // namespace platform
