// The full-screen keyboard's pictures: the function and command labels are
// drawn at one size, none shrunk alone to fit a key narrower than the rest.
#include "CoverageMask.h"
#include "TarnLayout.h"
#include "TarnPainter.h"
#include "TextPainter.h"

#include <cctype>
#include <gtest/gtest.h>

namespace tarnskin {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";

// Rows from the first to the last that hold ink.
int InkHeight(const skingen::CoverageMask& mask) {
    int first = -1;
    int last = -1;
    for (int y = 0; y < mask.Height(); ++y) {
        for (int x = 0; x < mask.Width(); ++x) {
            if (mask.Get(x, y) > 0.25f) {
                first = first < 0 ? y : first;
                last = y;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// The ink rows of a key's face in the painted picture: rows where some
// pixel differs from the face's own colour, which a gradient face keeps
// the same along each row (its second column holds no ink).
int InkHeightOnKey(const skingen::Canvas& canvas, const LayoutKey& key, int scale) {
    const int left = key.x * scale + 2 * scale;
    const int right = (key.x + key.width) * scale - 2 * scale;
    int first = -1;
    int last = -1;
    for (int y = key.y * scale + 2 * scale; y < (key.y + key.height) * scale - 2 * scale; ++y) {
        const skingen::Rgb face = canvas.Get(left, y);
        for (int x = left; x < right; ++x) {
            const skingen::Rgb pixel = canvas.Get(x, y);
            if (std::abs(pixel.red - face.red) + std::abs(pixel.green - face.green) +
                    std::abs(pixel.blue - face.blue) >
                96) {
                first = first < 0 ? y : first;
                last = y;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

TEST(TarnSkinLabelTest, EveryFunctionLabelStandsAsTallAsTheOthers) {
    skingen::TextPainter text;
    ASSERT_EQ(text.LoadFont(kFont), "");
    const Palette palette{{40, 60, 100},   {20, 20, 20}, {250, 250, 250}, {230, 230, 230}, {200, 210, 230},
                          {180, 190, 210}, {10, 10, 10}, {0, 0, 0},       {0, 0, 200},     {200, 0, 0},
                          {90, 90, 90},    {70, 70, 70}, {255, 255, 255}};
    for (int scale = 1; scale <= 2; ++scale) {
        const Layout layout = MakeLayout(false);
        skingen::Canvas canvas(0, 0, {});
        ASSERT_EQ(PaintKeyboard(layout, palette, scale, false, text, canvas), "");
        const int size = FunctionLabelSize(layout, scale, text);

        for (const LayoutKey& key : layout.keys) {
            if ((key.kind != KeyKind::Function && key.kind != KeyKind::Command) || key.label.empty()) {
                continue;
            }
            // The label alone, with all the room it wants.
            skingen::CoverageMask alone(200 * scale, 60 * scale);
            ASSERT_EQ(text.Draw(key.label, alone, size, scale, false), "");
            const int onKey = InkHeightOnKey(canvas, key, scale);
            EXPECT_NEAR(onKey, InkHeight(alone), scale)
                << key.label << " at scale " << scale << " (key at " << key.x << ", " << key.y << ")";
            // Words start with a capital six pixels tall at 240 x 320 at
            // least (the arrows are shapes of their own).
            if (std::isupper(static_cast<unsigned char>(key.label.front()))) {
                EXPECT_GE(onKey, 6 * scale) << key.label << " at scale " << scale;
            }
        }
    }
}

} // namespace
} // namespace tarnskin
