/*
 * Draws named pictures as coverage by testing sample points against lists of simple parts. The
 * lists are built once, on first use, and both DrawShape and ShapeNames read that one table. For
 * each pixel DrawShape takes sixteen points back into design coordinates around the mask's centre,
 * tests them and stores the share that falls inside. There y grows downwards, so the upper parts
 * of a picture have negative y.
 */
#include "GlyphShapes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>

namespace skingen {

namespace {

struct Point {
    double x;
    double y;
};

// One part of a shape in design pixels around the frame centre. Parts are
// applied in order; an erasing part clears what earlier parts covered.
struct Part {
    enum Kind { Polygon, Capsule, Box } kind;
    std::vector<Point> points; // polygon corners; capsule or box ends
    double radius = 0;
    bool erase = false;
};

// Counts the edges that a ray from p towards larger x crosses; an odd count means inside.
// Comparing with > on both ends counts a corner between two edges once, and it skips level edges,
// so the division never meets b.y equal to a.y.
bool InPolygon(const std::vector<Point>& points, Point p) {
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Point& a = points[i];
        const Point& b = points[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

bool InCapsule(Point a, Point b, double radius, Point p) {
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    double length = dx * dx + dy * dy;
    // t is the place on the segment nearest to p. Clamping it to the ends gives the stroke round
    // caps. length holds the squared length; when it is zero, t stays 0 and the capsule becomes a
    // disc around a.
    double t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
    double ex = a.x + t * dx - p.x;
    double ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey <= radius * radius;
}

bool InPart(const Part& part, Point p) {
    switch (part.kind) {
    case Part::Polygon:
        return InPolygon(part.points, p);
    case Part::Capsule:
        return InCapsule(part.points[0], part.points[1], part.radius, p);
    case Part::Box:
        return p.x >= part.points[0].x && p.x <= part.points[1].x && p.y >= part.points[0].y &&
               p.y <= part.points[1].y;
    }
    return false;
}

Part Poly(std::initializer_list<Point> points, bool erase = false) {
    return {Part::Polygon, points, 0, erase};
}
Part Line(Point a, Point b, double radius, bool erase = false) {
    return {Part::Capsule, {a, b}, radius, erase};
}
Part Rect(Point a, Point b, bool erase = false) {
    return {Part::Box, {a, b}, 0, erase};
}

// A closed outline through the points.
void Outline(std::vector<Part>& parts, std::initializer_list<Point> points, double radius) {
    std::vector<Point> list(points);
    for (size_t i = 0; i < list.size(); ++i) {
        // The modulo leads the last point back to the first. Neighbouring strokes share an end
        // point, and their round caps fill the corner between them.
        parts.push_back(Line(list[i], list[(i + 1) % list.size()], radius));
    }
}

// Cuts an X out of the parts already in the list, so the body has to be added before this is
// called.
void Cross(std::vector<Part>& parts, Point centre, double half, double radius) {
    parts.push_back(
        Line({centre.x - half, centre.y - half}, {centre.x + half, centre.y + half}, radius, true));
    parts.push_back(
        Line({centre.x - half, centre.y + half}, {centre.x + half, centre.y - half}, radius, true));
}

void Dots(std::vector<Part>& parts, std::initializer_list<double> xs, std::initializer_list<double> ys,
          double size) {
    for (double y : ys) {
        for (double x : xs) {
            // Each x is paired with each y as the centre of a square. With size 1.6, the
            // keyboard's dot at -4.5, -2 runs from -5.3 to -3.7 across and from -2.8 to -1.2 down.
            parts.push_back(Rect({x - size / 2, y - size / 2}, {x + size / 2, y + size / 2}));
        }
    }
}

std::map<std::string, std::vector<Part>> MakeShapes() {
    std::map<std::string, std::vector<Part>> shapes;
    shapes["down"] = {Poly({{-4.5, 0}, {4.5, 0}, {0, 5}}), Rect({-1.3, -5}, {1.3, 0.5})};
    shapes["up"] = {Poly({{-4.5, 0}, {4.5, 0}, {0, -5}}), Rect({-1.3, -0.5}, {1.3, 5})};
    shapes["left"] = {Poly({{0, -4.5}, {0, 4.5}, {-5.5, 0}}), Rect({-0.5, -1.3}, {5.5, 1.3})};
    shapes["right"] = {Poly({{0, -4.5}, {0, 4.5}, {5.5, 0}}), Rect({-5.5, -1.3}, {0.5, 1.3})};
    shapes["return"] = {Line({4.5, -4.5}, {4.5, 1}, 1.1), Line({4.5, 1}, {-2, 1}, 1.1),
                        Poly({{-6, 1}, {-1.5, -3.2}, {-1.5, 5.2}})};
    shapes["backspace"] = {Poly({{-6.5, 0}, {-2.5, -4.5}, {6.5, -4.5}, {6.5, 4.5}, {-2.5, 4.5}})};
    Cross(shapes["backspace"], {1.5, 0}, 2, 0.8);
    shapes["delete"] = {Poly({{6.5, 0}, {2.5, -4.5}, {-6.5, -4.5}, {-6.5, 4.5}, {2.5, 4.5}})};
    Cross(shapes["delete"], {-1.5, 0}, 2, 0.8);
    // Indexing the map with a new name creates the empty list that Outline appends to.
    Outline(shapes["shift"], {{0, -5.5}, {5.5, 0}, {2.5, 0}, {2.5, 5}, {-2.5, 5}, {-2.5, 0}, {-5.5, 0}},
            0.75);
    Outline(shapes["caps"],
            {{0, -6}, {5, -1.5}, {2.3, -1.5}, {2.3, 1.8}, {-2.3, 1.8}, {-2.3, -1.5}, {-5, -1.5}}, 0.75);
    shapes["caps"].push_back(Rect({-3, 3.6}, {3, 5.6}));
    shapes["tab"] = {Line({-6, 0}, {2, 0}, 1.1), Poly({{4.8, 0}, {0.3, -4.3}, {0.3, 4.3}}),
                     Rect({4.9, -4.5}, {6.5, 4.5})};
    shapes["space"] = {Line({-6, -1.5}, {-6, 2.5}, 0.9), Line({-6, 2.5}, {6, 2.5}, 0.9),
                       Line({6, 2.5}, {6, -1.5}, 0.9)};
    Outline(shapes["keyboard"], {{-7, -4.5}, {7, -4.5}, {7, 4.5}, {-7, 4.5}}, 0.7);
    Dots(shapes["keyboard"], {-4.5, -1.5, 1.5, 4.5}, {-2, 0.6}, 1.6);
    shapes["keyboard"].push_back(Rect({-3, 2.4}, {3, 3.2}));
    Outline(shapes["calculator"], {{-4.5, -6}, {4.5, -6}, {4.5, 6}, {-4.5, 6}}, 0.7);
    shapes["calculator"].push_back(Rect({-2.8, -4.3}, {2.8, -2}));
    Dots(shapes["calculator"], {-2.4, 0, 2.4}, {0, 2.1, 4.2}, 1.4);
    Outline(shapes["calendar"], {{-6, -4}, {6, -4}, {6, 5.5}, {-6, 5.5}}, 0.7);
    shapes["calendar"].push_back(Rect({-6, -4}, {6, -1.8}));
    shapes["calendar"].push_back(Line({-3, -6}, {-3, -3.5}, 0.75));
    shapes["calendar"].push_back(Line({3, -6}, {3, -3.5}, 0.75));
    Dots(shapes["calendar"], {-3.6, -1.2, 1.2, 3.6}, {0.6, 3.2}, 1.5);
    shapes["hourglass"] = {Rect({-5.5, -6}, {5.5, -4.9}), Rect({-5.5, 4.9}, {5.5, 6}),
                           Poly({{-4.3, -4.9}, {4.3, -4.9}, {0.7, 0}, {-0.7, 0}}),
                           Poly({{-0.7, 0}, {0.7, 0}, {4.3, 4.9}, {-4.3, 4.9}})};
    return shapes;
}

const std::map<std::string, std::vector<Part>>& Shapes() {
    // A local static is built by the first call and lives until the program ends, so the returned
    // reference and iterators into it stay valid.
    static const std::map<std::string, std::vector<Part>> shapes = MakeShapes();
    return shapes;
}

} // namespace

bool DrawShape(const std::string& name, CoverageMask& mask, double factor) {
    auto found = Shapes().find(name);
    if (found == Shapes().end()) {
        return false;
    }
    constexpr int kSamples = 4;
    // Halving as a double keeps odd sizes centred: a mask 15 wide has its centre at 7.5, the
    // middle of column 7.
    double centreX = mask.Width() / 2.0;
    double centreY = mask.Height() / 2.0;
    for (int y = 0; y < mask.Height(); ++y) {
        for (int x = 0; x < mask.Width(); ++x) {
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of a 4 by 4 grid in the pixel. In a mask 30 wide
                    // at factor 2, column 20 has its first sample at (20.125 - 15) / 2 = 2.5625
                    // design pixels right of the centre.
                    Point p{(x + (sx + 0.5) / kSamples - centreX) / factor,
                            (y + (sy + 0.5) / kSamples - centreY) / factor};
                    bool inside = false;
                    for (const Part& part : found->second) {
                        if (InPart(part, p)) {
                            // The last part that holds the point decides, so the loop must not
                            // stop at the first hit: a point in both the backspace body and its
                            // cross ends up outside.
                            inside = !part.erase;
                        }
                    }
                    covered += inside;
                }
            }
            // Four of sixteen samples give 0.25. As Cover keeps the larger value, a shape drawn
            // into a used mask is merged with what is there.
            mask.Cover(x, y, static_cast<float>(covered) / (kSamples * kSamples));
        }
    }
    return true;
}

std::vector<std::string> ShapeNames() {
    std::vector<std::string> names;
    // The map is sorted by key, so the names come out in the same order each time.
    for (const auto& entry : Shapes()) {
        names.push_back(entry.first);
    }
    return names;
}

} // namespace skingen
