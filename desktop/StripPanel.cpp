/*
 * Composes the strip and the keys into one bitmap and splits pen events between them. TakeKeys and
 * TakeStrip copy pixels in and return the changed area in picture coordinates, while Route does
 * the reverse shift for events.
 */
#include "desktop/StripPanel.h"

#include <algorithm>

namespace desktop {

StripPanel::StripPanel(int32_t width, int32_t keysHeight, int32_t stripHeight)
    : picture_(width, keysHeight + stripHeight), stripHeight_(stripHeight) {}

platform::Rect StripPanel::TakeKeys(const platform::Bitmap& screen, platform::Point keysOrigin,
                                    const platform::Rect& changed) {
    const platform::Rect keys{keysOrigin.x, keysOrigin.y, keysOrigin.x + width(),
                              keysOrigin.y + height() - stripHeight_};
    // Clipping to both the keys and the screen keeps the row copies inside both bitmaps.
    const platform::Rect area = changed.Intersect(keys).Intersect({0, 0, screen.Width(), screen.Height()});
    if (area.IsEmpty()) {
        return {};
    }
    const auto bytes = static_cast<size_t>(area.Width()) * 3;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        // With keysOrigin (10, 20) and a strip of 30, screen pixel (15, 25) lands at (5, 35).
        std::copy_n(screen.RowFromTop(y) + static_cast<size_t>(area.left) * 3, bytes,
                    picture_.RowFromTop(y - keysOrigin.y + stripHeight_) +
                        static_cast<size_t>(area.left - keysOrigin.x) * 3);
    }
    return area.Offset(-keysOrigin.x, stripHeight_ - keysOrigin.y);
}

platform::Rect StripPanel::TakeStrip(const platform::Bitmap& strip) {
    const int32_t rows = std::min(stripHeight_, strip.Height());
    const auto bytes = static_cast<size_t>(std::min(width(), strip.Width())) * 3;
    for (int32_t y = 0; y < rows; ++y) {
        std::copy_n(strip.RowFromTop(y), bytes, picture_.RowFromTop(y));
    }
    return {0, 0, width(), rows};
}

StripPanel::Part StripPanel::Route(platform::InputEvent& event) {
    // Other events keep the part chosen here, so a stroke from the keys up into the strip reaches
    // the keys with a negative y: 10 under a strip of 30 becomes -20.
    if (event.kind == platform::InputEvent::Kind::PenDown ||
        event.kind == platform::InputEvent::Kind::DoubleTap) {
        pressed_ = event.point.y < stripHeight_ ? Part::Strip : Part::Keys;
    }
    if (pressed_ == Part::Keys) {
        event.point.y -= stripHeight_;
    }
    return pressed_;
}

} // namespace desktop
