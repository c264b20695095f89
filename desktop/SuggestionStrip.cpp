/*
 * Paints word suggestions into a bitmap it owns and maps points back to cells. CellRect is the one
 * source of the cells' bounds, shared by Draw and CellAt, so a tap hits the cell that was drawn
 * there. Draw repaints the whole band and returns a reference to the bitmap, which the next Draw
 * overwrites.
 */
#include "desktop/SuggestionStrip.h"

#include "platform/DrawingContext.h"
#include "platform/FontCatalog.h"

#include <algorithm>

namespace desktop {

// At least 1, even for keys less than 4 pixels high.
int32_t SuggestionStrip::HeightOver(int32_t keysHeight) {
    // A quarter of the keys: a row of the alphabet's keys is about that.
    return std::max(1, keysHeight / 4);
}

SuggestionStrip::SuggestionStrip(int32_t width, int32_t height) : picture_(width, height) {}

platform::Rect SuggestionStrip::CellRect(int cell) const {
    const int32_t width = picture_.Width();
    // Multiplying before dividing spreads the remainder: a width of 100 gives the edges 0, 33, 66
    // and 100, so cells meet without gaps and the last one ends at the border.
    return {width * cell / kCells, 0, width * (cell + 1) / kCells, picture_.Height()};
}

std::optional<int> SuggestionStrip::CellAt(platform::Point point) const {
    for (int cell = 0; cell < kCells; ++cell) {
        if (CellRect(cell).Contains(point)) {
            return cell;
        }
    }
    return std::nullopt;
}

const platform::Bitmap& SuggestionStrip::Draw(platform::FontCatalog& fonts, const StripLook& look,
                                              const std::vector<platform::Text>& suggestions) {
    platform::DrawingContext context(picture_);
    const int32_t height = picture_.Height();
    context.FillRect({0, 0, picture_.Width(), height}, look.background);
    // The font height is capped at four fifths of the band, 16 for 20 rows; the inner max keeps
    // the cap from reaching 0 on a band of one row.
    platform::FontSpec spec;
    spec.face = look.fontName;
    // The key font's size, as far as the band has room for it.
    spec.height = std::clamp(look.fontSize, 1, std::max(1, height * 4 / 5));
    spec.quality = platform::font_quality::ClearType;
    context.SelectFont(fonts.Create(spec));
    context.SetTextColor(look.text);
    context.SetBackgroundMode(platform::BackgroundMode::Transparent);
    const int32_t margin = std::max(1, height / 10);
    for (int cell = 0; cell < kCells; ++cell) {
        const platform::Rect rect = CellRect(cell);
        if (cell > 0) {
            context.FillRect({rect.left, margin, rect.left + 1, height - margin}, look.divider);
        }
        // Suggestions past the last cell are not drawn, and a cell without one keeps the
        // background.
        if (static_cast<size_t>(cell) < suggestions.size()) {
            context.DrawText(suggestions[static_cast<size_t>(cell)],
                             {rect.left + margin, rect.top, rect.right - margin, rect.bottom},
                             platform::text_format::Center | platform::text_format::VerticalCenter |
                                 platform::text_format::SingleLine | platform::text_format::NoPrefix);
        }
    }
    return picture_;
}

} // namespace desktop
