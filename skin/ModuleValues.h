// The module-wide values that the skin lookups and the preferences file
// depend on: the screen's scale and resolution flags and the installation
// folder. The input method sets them (at construction and at Select); every
// lookup reads them at the moment it runs. There is one instance per loaded
// library; tests put it back with ResetModuleValues().
#pragma once

#include "platform/Text.h"

#include <cstdint>

namespace skin {

struct ModuleValues {
    // 1, or 2 on a high-resolution screen that is not at 96 pixels per inch.
    int32_t DisplayScale = 1;
    // The screen is 480 or 640 pixels high.
    bool HighResolution = false;
    // HighResolution and exactly 96 logical pixels per inch across.
    bool Dpi96 = false;
    // The factor the panels are drawn at when a program sets one of its
    // own (0 otherwise): its skin pictures are taken where the skin folder
    // has them drawn at that factor (FactorPictureName).
    double PictureFactor = 0;
    // Used as stored: some joins remove one trailing backslash, some do not.
    platform::Text InstallFolder = u"\\Norvane Keyboard";

    // Derives HighResolution, Dpi96 and DisplayScale from the screen.
    void SetScreen(int32_t screenHeight, int32_t horizontalDpi);
};

ModuleValues& Module();
void ResetModuleValues();

} // namespace skin
