/*
 * Resamples a bitmap cell by cell, with weights worked out once for each axis. Taps turns a source
 * length and a target length into a list of weighted source positions for each target position;
 * ScalePicture calls it once for the width of a cell and once for the height. An output pixel sums
 * the source pixels its row and column lists name, each weighted by the product of the two
 * weights. The same two tables serve all cells, shifted by the cell's left edge in the source and
 * in the result.
 */
#include "desktop/PictureScaler.h"

#include "platform/Color.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace desktop {

namespace {

struct Tap {
    int32_t index = 0;
    double weight = 0;
};

// For each of `to` positions, the source positions of `from` it takes and
// their weights (summing to 1).
std::vector<std::vector<Tap>> Taps(int32_t from, int32_t to) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
    // Source pixels per target pixel. From 3 to 2 it is 1.5: position 0 spans 0 to 1.5 and takes
    // pixel 0 with 1 / 1.5 = 0.667 and pixel 1 with 0.5 / 1.5 = 0.333.
    const double ratio = static_cast<double>(from) / to;
    for (int32_t d = 0; d < to; ++d) {
        std::vector<Tap>& list = taps[static_cast<size_t>(d)];
        if (to > from) {
            // Growing: between the two nearest source centres.
            const double centre = (d + 0.5) * ratio - 0.5;
            const auto first = static_cast<int32_t>(std::floor(centre));
            const double t = centre - first;
            // At the borders both taps clamp to the same pixel, so the weights still sum to 1.
            // From 2 to 4, position 0 has centre -0.25, first -1 and t 0.75, and takes pixel 0
            // twice, with 0.25 and 0.75.
            list.push_back({std::clamp(first, 0, from - 1), 1 - t});
            list.push_back({std::clamp(first + 1, 0, from - 1), t});
        } else {
            // Shrinking (or the same size): what the pixel's span covers.
            const double start = d * ratio;
            const double end = (d + 1) * ratio;
            for (auto s = static_cast<int32_t>(std::floor(start)); s < end && s < from; ++s) {
                const double covered = std::min<double>(end, s + 1) - std::max<double>(start, s);
                // Rounding can push a span a hair past a pixel's edge; such slivers are not worth
                // a tap.
                if (covered > 1e-9) {
                    list.push_back({s, covered / ratio});
                }
            }
        }
    }
    return taps;
}

} // namespace

platform::Bitmap ScalePicture(const platform::Bitmap& source, int32_t pictureWidth, int32_t cells,
                              ScaledSize size, bool keyed) {
    cells = std::max(cells, 1);
    // Whole columns: a picture 10 wide in 3 cells has cells of 3, and column 9 is not read.
    const int32_t sourceCell = pictureWidth / cells;
    platform::Bitmap scaled(std::max(size.cellWidth, 0) * cells, std::max(size.height, 0));
    // Taps divides by the target length and clamps to from - 1, so zero lengths have to leave
    // before it is called.
    if (sourceCell <= 0 || source.Height() <= 0 || scaled.IsEmpty()) {
        return scaled;
    }
    const std::vector<std::vector<Tap>> across = Taps(sourceCell, size.cellWidth);
    const std::vector<std::vector<Tap>> down = Taps(source.Height(), size.height);
    for (int32_t cell = 0; cell < cells; ++cell) {
        for (int32_t y = 0; y < size.height; ++y) {
            for (int32_t x = 0; x < size.cellWidth; ++x) {
                double red = 0;
                double green = 0;
                double blue = 0;
                double opaque = 0;
                for (const Tap& row : down[static_cast<size_t>(y)]) {
                    for (const Tap& column : across[static_cast<size_t>(x)]) {
                        const platform::Color colour =
                            source.GetPixel(cell * sourceCell + column.index, row.index);
                        if (keyed && colour == platform::kMagenta) {
                            continue;
                        }
                        const double weight = row.weight * column.weight;
                        red += weight * platform::RedOf(colour);
                        green += weight * platform::GreenOf(colour);
                        blue += weight * platform::BlueOf(colour);
                        opaque += weight;
                    }
                }
                platform::Color colour = platform::kMagenta;
                // The sums hold opaque pixels' colour, so dividing by their share of the weight
                // keeps the key colour from tinting the edge: a red sum of 150 at a share of 0.75
                // gives 200.
                if (opaque >= 0.5 && opaque > 0) {
                    auto channel = [&](double sum) {
                        return static_cast<uint8_t>(std::clamp(std::lround(sum / opaque), 0L, 255L));
                    };
                    colour = platform::Rgb(channel(red), channel(green), channel(blue));
                    if (keyed && colour == platform::kMagenta) {
                        // An average can land exactly on the key colour; one step of green keeps
                        // the pixel opaque.
                        colour = platform::Rgb(255, 1, 255);
                    }
                }
                scaled.SetPixel(cell * size.cellWidth + x, y, colour);
            }
        }
    }
    return scaled;
}

} // namespace desktop
