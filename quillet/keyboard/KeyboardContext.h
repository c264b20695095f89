// What every key panel shares with the others in the input method library:
// the preferences record, the index of the key held down (one at a time over
// all panels) and the display scale. The host level keeps its own values
// (ModuleState) above this and resets these with its own.
//
// The display scale is kept by skin::Module(), as the skin lookups read it
// at every call; DisplayScale() reaches it from here.
#pragma once

#include "skin/Preferences.h"

#include <cstdint>

namespace quillet {

// The pressed-key index while no key is held.
constexpr int32_t kNoKey = -1;

struct KeyboardContext {
    skin::Preferences Preferences;
    int32_t PressedKey = kNoKey;
};

// The library's one context.
KeyboardContext& Keyboard();
// Back to the values at library load.
void ResetKeyboardContext();

// 1, or 2 on a high-resolution screen that is not at 96 pixels per inch.
int32_t DisplayScale();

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
