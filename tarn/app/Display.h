// The full-screen keyboard's module-wide display values: the display scale,
// set once at program start (2 on a screen 480 or 640 pixels high, else 1),
// and the screen class, computed from the screen's size whenever asked.
#pragma once

#include <cstdint>

namespace tarn {

enum class ScreenClass { Portrait, Landscape, Square };

int32_t DisplayScale();
// From the current device's screen.
void SetDisplayScale();
void ResetDisplayScale();

// Landscape for 320 x 240 and 640 x 480, square for 240 x 240 and
// 480 x 480, portrait otherwise.
ScreenClass ClassOfScreen(int32_t width, int32_t height);
ScreenClass CurrentScreenClass();

} // namespace tarn
