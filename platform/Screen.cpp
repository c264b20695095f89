#include "platform/Screen.h"

#include "platform/Device.h"
#include "platform/WindowManager.h"

namespace platform {

Screen::Screen(Device& device)
    : device_(device), bitmap_(device.config().screenWidth, device.config().screenHeight),
      dpi_(device.config().dpi > 0 ? device.config().dpi : 96) {
    changed_ = Bounds();
}

void Screen::Rotate() {
    // Both sizes are read before the assignment: 240 by 320 becomes 320 by 240.
    bitmap_ = Bitmap(Height(), Width());
    changed_ = Bounds();
    device_.windows().InvalidateScreenArea(Bounds());
}

void Screen::Resize(int32_t width, int32_t height) {
    bitmap_ = Bitmap(width, height);
    changed_ = Bounds();
    device_.windows().InvalidateScreenArea(Bounds());
}

void Screen::MarkChanged(const Rect& area) {
    changed_ = changed_.Union(area.Intersect(Bounds()));
}

Rect Screen::TakeChangedArea() {
    Rect area = changed_;
    changed_ = {};
    return area;
}

} // namespace platform
