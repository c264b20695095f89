// The cover's picture on the desktop: the device screen with a close key
// (a small x) drawn over one of its top corners. A touch screen has no
// Escape, so the key is the user's way out of the full-screen keyboard
// without sending. It is drawn here, above the backends, so that every
// backend shows it, and only on the desktop: the device's own screen never
// has it. The picture exists only while the cover shows.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "platform/WindowTypes.h"

#include <cstdint>

namespace desktop {

class CoverPicture {
  public:
    // The key's side, in device screen pixels (the cover scales it with
    // the screen: a finger's width on a monitor).
    static constexpr int32_t kKeySide = 18;

    enum class Corner { TopLeft, TopRight };
    // Makes the picture for a screen of width x height pixels, the key in
    // `corner`.
    void Open(int32_t width, int32_t height, Corner corner);
    // Frees the picture once the cover is gone.
    void Close();

    const platform::Bitmap& picture() const { return picture_; }
    platform::Rect Key() const { return key_; }

    // Copies `changed` (screen pixels) from the device screen and draws the
    // key over it again where they meet; the area of the picture that
    // changed.
    platform::Rect Take(const platform::Bitmap& screen, const platform::Rect& changed);

    // Where a pen event on the picture goes: a stroke that begins on the
    // key is the key's, and lifted on the key it closes; every other
    // stroke is the device's, wherever it moves.
    enum class Route { Screen, Key, Close };
    Route RouteOf(const platform::InputEvent& event);

  private:
    void DrawKey();

    platform::Bitmap picture_;
    platform::Rect key_{};
    bool keyPressed_ = false;
};

} // namespace desktop
