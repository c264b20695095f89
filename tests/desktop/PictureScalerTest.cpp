#include "desktop/PictureScaler.h"

#include "platform/Color.h"

#include <gtest/gtest.h>
#include <vector>

namespace desktop {
namespace {

using platform::Color;
using platform::Rgb;

constexpr Color kBlack = Rgb(0, 0, 0);
constexpr Color kWhite = Rgb(255, 255, 255);
constexpr Color kInk = Rgb(20, 40, 60);

platform::Bitmap Row(const std::vector<Color>& pixels, int32_t rows = 1) {
    platform::Bitmap bitmap(static_cast<int32_t>(pixels.size()), rows);
    for (int32_t y = 0; y < rows; ++y) {
        for (size_t x = 0; x < pixels.size(); ++x) {
            bitmap.SetPixel(static_cast<int32_t>(x), y, pixels[x]);
        }
    }
    return bitmap;
}

std::vector<Color> FirstRow(const platform::Bitmap& bitmap) {
    std::vector<Color> row;
    row.reserve(static_cast<size_t>(bitmap.Width()));
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
        row.push_back(bitmap.GetPixel(x, 0));
    }
    return row;
}

constexpr Color Grey(uint8_t level) {
    return Rgb(level, level, level);
}

TEST(PictureScalerTest, GrowsBilinearShrinksByAreaCellByCellKeyedByOpaquePixels) {
    struct Case {
        const char* what;
        std::vector<Color> source;
        int32_t cells;
        int32_t cellWidth;
        bool keyed;
        std::vector<Color> want;
    };
    const Case cases[] = {
        // Nearest neighbour would give black, black, white, white.
        {"grown twice", {kBlack, kWhite}, 1, 4, false, {kBlack, Grey(64), Grey(191), kWhite}},
        // Nearest neighbour would give black and black.
        {"shrunk by half", {kBlack, kWhite, kBlack, kWhite}, 1, 2, false, {Grey(128), Grey(128)}},
        {"shrunk by a third",
         {kBlack, kBlack, kWhite, kWhite, kWhite, kBlack},
         1,
         2,
         false,
         {Grey(85), Grey(170)}},
        // Two cells grown: the halves never mix.
        {"cells apart", {kBlack, kWhite}, 2, 3, false, {kBlack, kBlack, kBlack, kWhite, kWhite, kWhite}},
        // Keyed: magenta is no colour to mix with.
        {"keyed shrunk",
         {platform::kMagenta, platform::kMagenta, kInk, kInk},
         1,
         2,
         true,
         {platform::kMagenta, kInk}},
        {"keyed grown",
         {platform::kMagenta, kInk},
         1,
         4,
         true,
         {platform::kMagenta, platform::kMagenta, kInk, kInk}},
        {"keyed, mostly clear",
         {platform::kMagenta, platform::kMagenta, platform::kMagenta, kInk},
         1,
         1,
         true,
         {platform::kMagenta}},
        // Unkeyed, magenta is a colour like any other.
        {"unkeyed magenta", {platform::kMagenta, kBlack}, 1, 1, false, {Rgb(128, 0, 128)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::Bitmap source = Row(c.source, 3);
        const platform::Bitmap scaled =
            ScalePicture(source, static_cast<int32_t>(c.source.size()), c.cells, {c.cellWidth, 2}, c.keyed);
        ASSERT_EQ(scaled.Width(), c.cellWidth * c.cells);
        ASSERT_EQ(scaled.Height(), 2);
        EXPECT_EQ(FirstRow(scaled), c.want);
    }
}

TEST(PictureScalerTest, TheBitmapsPaddingIsNoPartOfThePicture) {
    // Three pixels wide in a bitmap of four: the padding column is red.
    platform::Bitmap source = Row({kBlack, kBlack, kBlack, Rgb(255, 0, 0)});
    const platform::Bitmap scaled = ScalePicture(source, 3, 1, {6, 1}, false);
    for (int32_t x = 0; x < scaled.Width(); ++x) {
        EXPECT_EQ(scaled.GetPixel(x, 0), kBlack) << x;
    }
}

} // namespace
} // namespace desktop
