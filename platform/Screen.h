// The device screen: one 24-bit bitmap that every window draws into, with
// the size and dots per inch of the device configuration. The display
// backends (SDL window, PNG screenshots) only present this bitmap.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Forward.h"
#include "platform/Geometry.h"

#include <cstdint>

namespace platform {

class Screen {
  public:
    explicit Screen(Device& device);

    int32_t Width() const { return bitmap_.Width(); }
    int32_t Height() const { return bitmap_.Height(); }
    int32_t Dpi() const { return dpi_; }
    Rect Bounds() const { return {0, 0, Width(), Height()}; }

    Bitmap& bitmap() { return bitmap_; }
    const Bitmap& bitmap() const { return bitmap_; }

    // Turns the screen a quarter: width and height swap, the bitmap is made
    // again (black) and every window is to be repainted. The caller then
    // broadcasts the setting change.
    void Rotate();
    // Takes another size (the desktop keyboard's device, whose screen is
    // as large as its panel, while the full-screen keyboard runs).
    void Resize(int32_t width, int32_t height);

    // The area drawn since the last TakeChangedArea (screen coordinates), so
    // that a backend presents only what changed.
    void MarkChanged(const Rect& area);
    Rect TakeChangedArea();

  private:
    Device& device_;
    Bitmap bitmap_;
    int32_t dpi_;
    Rect changed_;
};

} // namespace platform
