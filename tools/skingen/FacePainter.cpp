#include "FacePainter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace skingen {

namespace {

struct Box {
    double left, top, right, bottom, radius;
};

// Signed distance to a rounded box: negative inside.
double Distance(const Box& box, double x, double y) {
    double halfWidth = (box.right - box.left) / 2;
    double halfHeight = (box.bottom - box.top) / 2;
    // Capped at half the shorter side, so a large radius gives a pill shape and not a box turned
    // inside out.
    double radius = std::min({box.radius, halfWidth, halfHeight});
    // qx and qy are measured from the rectangle through the corner circles' centres. Box 20 x 10
    // with radius 2, point (10, 1): qx = -8, qy = 1, so the result is 1 + 0 - 2 = -1, one pixel
    // inside the top edge.
    double qx = std::abs(x - (box.left + halfWidth)) - (halfWidth - radius);
    double qy = std::abs(y - (box.top + halfHeight)) - (halfHeight - radius);
    double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

bool InAny(const std::vector<Box>& boxes, double x, double y) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const Box& box) { return Distance(box, x, y) < 0; });
}

// Where a pixel lies against a union of boxes: wholly inside, wholly
// outside, or across an edge. A box's distance changes by at most the
// distance moved, so a pixel whose centre is more than half its diagonal
// from every edge has all its samples on one side.
enum class Side { Inside, Outside, Edge };
Side PixelSide(const std::vector<Box>& boxes, int x, int y) {
    constexpr double kHalfDiagonal = 0.7072;
    double nearest = std::numeric_limits<double>::infinity();
    for (const Box& box : boxes) {
        nearest = std::min(nearest, Distance(box, x + 0.5, y + 0.5));
    }
    return nearest < -kHalfDiagonal ? Side::Inside : nearest > kHalfDiagonal ? Side::Outside : Side::Edge;
}

} // namespace

Canvas PaintFace(const FaceSpec& face, const SkinDescription& skin, double factor) {
    const Tone& tone = *skin.FindTone(face.tone);
    Rgb corner = *skin.FindPaint(face.cornerPaint);
    // A doubled key is drawn 2w + 1 columns wide, one less than twice a face
    // of w + 1. A stretched face repeats a middle column, which on a notched
    // face is a piece of the top edge inside the notch, so a notched face is
    // drawn as wide as its key is shown and copied as it is.
    const int columns =
        face.notch > 0 ? ScaledPixels(face.halfWidth - 1, factor) + 1 : ScaledPixels(face.halfWidth, factor);
    const int rows = ScaledPixels(face.height, factor);
    const double width = columns;
    const double height = rows;
    const double border = factor;
    const double radius = skin.corner * factor;
    const double inner = std::max(radius - border, 0.0);
    const double far = height * 4;

    double outerBottom = face.openBottom ? height + far : height;
    double innerBottom = face.openBottom ? height + far : height - 2 * border;
    std::vector<Box> outer{{0, 0, width, outerBottom, radius}};
    std::vector<Box> fill{{border, border, width - border, innerBottom, inner}};
    if (face.notch > 0) {
        double notch = face.notch * factor;
        outer.push_back({notch, -far, width, outerBottom, radius});
        fill.push_back({notch + border, -far, width - border, innerBottom, inner});
    }

    const double span = (face.span > 0 ? face.span : face.height) * factor;
    Canvas canvas(columns * 2, rows, corner);
    constexpr int kSamples = 4;
    for (int half = 0; half < 2; ++half) {
        bool pressed = half == 1;
        Rgb top = *skin.FindPaint(tone.paints[pressed ? 3 : 0]);
        Rgb bottom = *skin.FindPaint(tone.paints[pressed ? 4 : 1]);
        Rgb edge = *skin.FindPaint(tone.paints[2]);
        auto fillAt = [&](double y) {
            if (!skin.gloss) {
                return top;
            }
            double t = std::clamp((y + face.offset * factor) / std::max(span - 1, 1.0), 0.0, 1.0);
            Rgb colour = Mix(top, bottom, t);
            if (!pressed && t < 0.45) {
                colour = Mix(colour, Rgb{255, 255, 255}, 0.2 * (1 - t / 0.45));
            }
            return colour;
        };
        for (int y = 0; y < canvas.Height(); ++y) {
            for (int x = 0; x < columns; ++x) {
                double red = 0;
                double green = 0;
                double blue = 0;
                const Side outerSide = PixelSide(outer, x, y);
                const Side fillSide = outerSide == Side::Inside ? PixelSide(fill, x, y) : Side::Edge;
                for (int sy = 0; sy < kSamples; ++sy) {
                    const double py = y + (sy + 0.5) / kSamples;
                    if (outerSide == Side::Outside || fillSide != Side::Edge) {
                        // One colour along the sample row: the sums come out
                        // as the samples' would, as they add whole numbers.
                        const Rgb colour = outerSide == Side::Outside ? corner
                                           : fillSide == Side::Inside ? fillAt(py)
                                                                      : edge;
                        red += kSamples * colour.red;
                        green += kSamples * colour.green;
                        blue += kSamples * colour.blue;
                        continue;
                    }
                    for (int sx = 0; sx < kSamples; ++sx) {
                        double px = x + (sx + 0.5) / kSamples;
                        Rgb colour = !InAny(outer, px, py) ? corner : InAny(fill, px, py) ? fillAt(py) : edge;
                        red += colour.red;
                        green += colour.green;
                        blue += colour.blue;
                    }
                }
                constexpr double n = kSamples * kSamples;
                canvas.Set(x + half * columns, y,
                           {static_cast<uint8_t>(std::lround(red / n)),
                            static_cast<uint8_t>(std::lround(green / n)),
                            static_cast<uint8_t>(std::lround(blue / n))});
            }
        }
    }
    return canvas;
}

} // namespace skingen
