// What every key panel shares with the others in the input method library:
// the preferences record, the index of the key held down (one at a time over
// all panels) and the display factor the panels are drawn at. The host
// level keeps its own values (ModuleState) above this and resets these with
// its own.
//
// The display scale, 1 or 2, is kept by skin::Module(), as the skin lookups
// read it at every call (a scale of 2 takes the skins' VGA pictures);
// DisplayScale() reaches it from here. The display factor is that scale
// unless the program that shows the panels sets a factor of its own, whole
// or fractional (SetDisplayFactor): every rectangle, border, caret and font
// of the panels follows the factor through Scaled(), one path for every
// factor.
#pragma once

#include "platform/Geometry.h"
#include "skin/Preferences.h"

#include <cstdint>

namespace quillet {

// The pressed-key index while no key is held.
constexpr int32_t kNoKey = -1;

struct KeyboardContext {
    skin::Preferences Preferences;
    int32_t PressedKey = kNoKey;
    // 0 follows the display scale.
    double Factor = 0;
};

// The library's one context.
KeyboardContext& Keyboard();
// Back to the values at library load.
void ResetKeyboardContext();

// 1, or 2 on a high-resolution screen that is not at 96 pixels per inch.
int32_t DisplayScale();

// The factor the panels are drawn at, and the setting of one; a factor of 0
// or less puts back the display scale.
double DisplayFactor();
void SetDisplayFactor(double factor);
// A length or coordinate of the 240 x 80 design at the display factor,
// rounded to the nearest pixel. The same design coordinate always gives the
// same pixel, so keys that meet in the design meet on the screen, without a
// gap or an overlap; a whole factor multiplies exactly.
int32_t Scaled(int32_t design);
platform::Rect Scaled(const platform::Rect& design);
// A line or border of the design's width 1 at the factor: never thinner
// than 1 pixel.
int32_t ScaledLine();

// Shorthands for the pressed-key index and the preferences.
inline int32_t PressedKey() {
    return Keyboard().PressedKey;
}
inline void SetPressedKey(int32_t index) {
    Keyboard().PressedKey = index;
}
inline skin::Preferences& ModulePreferences() {
    return Keyboard().Preferences;
}

} // namespace quillet
