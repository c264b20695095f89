// The panel's picture with the suggestion strip above the keys: the strip
// is a band at the top, as wide as the keys, and the keys keep their size
// below it, at the picture's bottom. Every backend is handed this one
// picture and reports the pen on it; the pen goes to the strip or, moved
// to the keys' own pixels, to the device, a stroke staying with the part
// it began on.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "platform/WindowTypes.h"

#include <cstdint>

namespace desktop {

class StripPanel {
  public:
    // A strip height of 0 shows the keys alone.
    StripPanel(int32_t width, int32_t keysHeight, int32_t stripHeight);

    int32_t width() const { return picture_.Width(); }
    int32_t height() const { return picture_.Height(); }
    int32_t stripHeight() const { return stripHeight_; }
    const platform::Bitmap& picture() const { return picture_; }

    // Copies the keys' part of `changed` (screen pixels) from the device
    // screen, whose keys have their top left at `keysOrigin`; the area of
    // the picture that changed.
    platform::Rect TakeKeys(const platform::Bitmap& screen, platform::Point keysOrigin,
                            const platform::Rect& changed);
    // Copies the strip's picture in; the area that changed.
    platform::Rect TakeStrip(const platform::Bitmap& strip);

    enum class Part { Strip, Keys };
    // Where a pen event of the picture goes; its point is made the part's
    // own (the keys' pixels for the keys).
    Part Route(platform::InputEvent& event);

  private:
    platform::Bitmap picture_;
    int32_t stripHeight_;
    // The part the pen went down on, until it comes up.
    Part pressed_ = Part::Keys;
};

} // namespace desktop
