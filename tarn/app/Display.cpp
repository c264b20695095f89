/*
 * Keeps one scale factor for the module and sorts screens into classes by their exact size. The
 * scale is 1 until SetDisplayScale reads the screen, and stays as set until the next set or reset.
 */
#include "tarn/app/Display.h"

#include "platform/Device.h"
#include "platform/Screen.h"

namespace tarn {

namespace {

int32_t g_displayScale = 1;

} // namespace

int32_t DisplayScale() {
    return g_displayScale;
}

void SetDisplayScale() {
    const int32_t height = platform::Device::Current().screen().Height();
    // Both heights count because a 480 x 640 screen is 480 high once turned.
    g_displayScale = height == 480 || height == 640 ? 2 : 1;
}

void ResetDisplayScale() {
    g_displayScale = 1;
}

ScreenClass ClassOfScreen(int32_t width, int32_t height) {
    if ((width == 320 && height == 240) || (width == 640 && height == 480)) {
        return ScreenClass::Landscape;
    }
    if ((width == 240 && height == 240) || (width == 480 && height == 480)) {
        return ScreenClass::Square;
    }
    return ScreenClass::Portrait;
}

ScreenClass CurrentScreenClass() {
    const platform::Screen& screen = platform::Device::Current().screen();
    return ClassOfScreen(screen.Width(), screen.Height());
}

} // namespace tarn
