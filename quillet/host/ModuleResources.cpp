/*
 * Paints the two button pictures from rows of letters, one letter to a pixel. A resource number
 * picks the table, the painter takes the bitmap's size from that table, and the palette turns each
 * letter into a colour. Compile-time checks keep the tables square and of the promised size, and
 * the painter relies on this because it does no range checks of its own.
 */
#include "quillet/host/ModuleResources.h"

#include <array>
#include <string_view>

namespace quillet {

namespace {

// The button pictures as rows of palette letters, top row first. Black, the
// mask colour, is what the panel leaves transparent around the picture.
constexpr std::string_view kNarrowButton[] = {
    "..............p.", ".............p..", "............p...", "oooooooooooooooo",
    "obbbbbbbbbbbbbbo", "obwbwbwbwbwbwbbo", "obbbbbbbbbbbbbbo", "obbwbwbwbwbwbwbo",
    "obbbbbbbbbbbbbbo", "obwbwbwbwbwbwbbo", "obbbbbbbbbbbbbbo", "obbbwwwwwwwwbbbo",
    "oooooooooooooooo", "................", "................", "................",
};

// Two strings stand on each source line, so 16 lines make the 32 rows: the left string is the
// upper row, the right one the row below it.
constexpr std::string_view kWideButton[] = {
    ".............................pp.", "............................pp..",
    "...........................pp...", "..........................pp....",
    ".........................pp.....", "........................pp......",
    "oooooooooooooooooooooooooooooooo", "obbbbbbbbbbbbbbbbbbbbbbbbbbbbbbo",
    "obbbbbbbbbbbbbbbbbbbbbbbbbbbbbbo", "obbbbbbbbbbbbbbbbbbbbbbbbbbbbbbo",
    "obbbwwbbwwbbwwbbwwbbwwbbwwbbbbbo", "obbbwwbbwwbbwwbbwwbbwwbbwwbbbbbo",
    "obbbbbbbbbbbbbbbbbbbbbbbbbbbbbbo", "obbbbbbbbbbbbbbbbbbbbbbbbbbbbbbo",
    "obbbbbwwbbwwbbwwbbwwbbwwbbwwbbbo", "obbbbbwwbbwwbbwwbbwwbbwwbbwwbbbo",
    "obbbbbbbbbbbbbbbbbbbbbbbbbbbbbbo", "obbbbbbbbbbbbbbbbbbbbbbbbbbbbbbo",
    "obbbwwbbwwbbwwbbwwbbwwbbwwbbbbbo", "obbbwwbbwwbbwwbbwwbbwwbbwwbbbbbo",
    "obbbbbbbbbbbbbbbbbbbbbbbbbbbbbbo", "obbbbbbbbbbbbbbbbbbbbbbbbbbbbbbo",
    "obbbbbbbwwwwwwwwwwwwwwwwbbbbbbbo", "obbbbbbbwwwwwwwwwwwwwwwwbbbbbbbo",
    "obbbbbbbbbbbbbbbbbbbbbbbbbbbbbbo", "oooooooooooooooooooooooooooooooo",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
};

// The dot has no case of its own: it falls to the default and becomes black, the mask colour. A
// mistyped letter would likewise turn into a transparent pixel.
platform::Color PaletteColor(char letter) {
    switch (letter) {
    case 'o':
        return platform::Rgb(32, 40, 72);
    case 'b':
        return platform::Rgb(48, 96, 200);
    case 'w':
        return platform::Rgb(236, 240, 248);
    case 'p':
        return platform::Rgb(200, 160, 40);
    default:
        return platform::Rgb(0, 0, 0);
    }
}

// The first row sets the width, while the inner loop runs over each row's own length, so rows must
// be equally long. In the narrow picture the 'p' at index 14 of row 0 paints pixel (14, 0) with
// Rgb(200, 160, 40).
template <size_t Rows> platform::Bitmap Paint(const std::string_view (&rows)[Rows]) {
    platform::Bitmap bitmap(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(Rows));
    for (size_t y = 0; y < Rows; ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            bitmap.SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), PaletteColor(rows[y][x]));
        }
    }
    return bitmap;
}

template <size_t Rows> constexpr bool IsSquare(const std::string_view (&rows)[Rows]) {
    for (std::string_view row : rows) {
        if (row.size() != Rows) {
            return false;
        }
    }
    return true;
}

// A row that is one letter short, or a missing row, stops the build here instead of giving a
// skewed picture.
static_assert(IsSquare(kNarrowButton) && std::size(kNarrowButton) == 16);
static_assert(IsSquare(kWideButton) && std::size(kWideButton) == 32);

} // namespace

// The picture is painted afresh at every call, so each caller gets a bitmap of its own.
std::optional<platform::Bitmap> LoadBitmapResource(uint32_t id) {
    switch (id) {
    case kNarrowButtonBitmap:
        return Paint(kNarrowButton);
    case kWideButtonBitmap:
        return Paint(kWideButton);
    default:
        return std::nullopt;
    }
}

} // namespace quillet
