/*
 * Paints the frames of a strip into one wide canvas, left to right. Each frame is first drawn as
 * coverage, by TextPainter or DrawShape, and only then turned into colours, so text and shapes get
 * the same edges.
 */
#include "StripPainter.h"

#include "GlyphShapes.h"

namespace skingen {

namespace {

constexpr Rgb kTransparent{255, 0, 255};
// Below this coverage a pixel stays transparent.
constexpr float kThreshold = 0.2f;

} // namespace

Canvas PaintStrip(const StripSpec& strip, const SkinDescription& skin, double factor, TextPainter& text,
                  std::string& error) {
    const int frameWidth = ScaledPixels(strip.frameWidth, factor);
    const int height = ScaledPixels(strip.height, factor);
    Canvas canvas(frameWidth * static_cast<int>(strip.frames.size()), height, kTransparent);
    // Both paints must exist in the skin, as the results are dereferenced at once.
    Rgb ink = *skin.FindPaint(strip.ink);
    Rgb matte = *skin.FindPaint(strip.matte);
    for (size_t index = 0; index < strip.frames.size(); ++index) {
        const FrameSpec& frame = strip.frames[index];
        // A fresh mask for each frame keeps one frame's ink out of the next.
        CoverageMask mask(frameWidth, height);
        if (frame.isText) {
            error = text.Draw(frame.value, mask, strip.textSize, factor, strip.alignLeft);
        } else if (!DrawShape(frame.value, mask, factor)) {
            error = "unknown shape " + frame.value;
        }
        if (!error.empty()) {
            error = strip.element + " frame " + std::to_string(index) + ": " + error;
            return canvas;
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < frameWidth; ++x) {
                float coverage = mask.Get(x, y);
                if (coverage < kThreshold) {
                    continue;
                }
                Rgb colour = Mix(matte, ink, coverage);
                // A blend that lands exactly on the transparent colour would become a hole in the
                // ink, so it is moved one step of green away.
                if (colour == kTransparent) {
                    colour.green = 1;
                }
                canvas.Set(static_cast<int>(index) * frameWidth + x, y, colour);
            }
        }
    }
    return canvas;
}

} // namespace skingen
