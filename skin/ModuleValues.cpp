/*
 * Holds the shared module values, created with their defaults on first use.
 */
#include "skin/ModuleValues.h"

namespace skin {

void ModuleValues::SetScreen(int32_t screenHeight, int32_t horizontalDpi) {
    HighResolution = screenHeight == 480 || screenHeight == 640;
    Dpi96 = HighResolution && horizontalDpi == 96;
    DisplayScale = HighResolution && !Dpi96 ? 2 : 1;
}

ModuleValues& Module() {
    static ModuleValues values;
    return values;
}

void ResetModuleValues() {
    // Assigned in place, so references obtained from Module() stay valid.
    Module() = ModuleValues{};
}

} // namespace skin
