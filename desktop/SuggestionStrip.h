// The band of word suggestions above the panel's keys: three equal cells
// as wide as the keys together, the best suggestion in the left one,
// drawn in the skin's colours (the alphabet's background, the language
// key's text colour, the display's border between cells) and its key font,
// at the panel's own pixels so that it scales with the keys.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Forward.h"
#include "platform/Geometry.h"
#include "platform/Text.h"

#include <optional>
#include <vector>

namespace desktop {

struct StripLook {
    platform::Color background = platform::Rgb(0, 0, 0);
    platform::Color text = platform::Rgb(255, 255, 255);
    platform::Color divider = platform::Rgb(128, 128, 128);
    platform::Text fontName = u"Tahoma";
    int32_t fontSize = 13;
};

class SuggestionStrip {
  public:
    static constexpr int kCells = 3;

    // The strip's height above keys of that height.
    static int32_t HeightOver(int32_t keysHeight);

    SuggestionStrip(int32_t width, int32_t height);

    // Draws the suggestions, best first, one a cell; cells beyond them
    // stay empty.
    const platform::Bitmap& Draw(platform::FontCatalog& fonts, const StripLook& look,
                                 const std::vector<platform::Text>& suggestions);
    const platform::Bitmap& picture() const { return picture_; }
    // The cell under a point of the strip, counted from 0 at the left.
    std::optional<int> CellAt(platform::Point point) const;
    platform::Rect CellRect(int cell) const;

  private:
    platform::Bitmap picture_;
};

} // namespace desktop
