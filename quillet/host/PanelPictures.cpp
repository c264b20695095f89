/*
 * Loads a panel's pictures from the current skin and turns the repeat rate into an interval.
 */
#include "quillet/host/PanelPictures.h"

#include "quillet/host/ModuleState.h"
#include "skin/SkinFile.h"

#include <algorithm>

namespace quillet {

int32_t AddPanelPictures(KeyPanel& panel, std::span<const char16_t* const> strips,
                         std::span<const char16_t* const> faces) {
    const platform::Text& skinName = ModulePreferences().SkinName;
    int32_t loaded = 1;
    for (const char16_t* element : strips) {
        int32_t frames = 0;
        const platform::Text path = skin::SkinPicture(element, skinName, frames);
        // The & does not stop at a failure: one 0 settles the answer, yet the remaining pictures
        // are still tried.
        loaded &= panel.AddStrip(path, static_cast<uint8_t>(frames));
    }
    for (const char16_t* element : faces) {
        int32_t frames = 0;
        loaded &= panel.AddFace(skin::SkinPicture(element, skinName, frames));
    }
    return loaded;
}

int32_t RepeatInterval(const skin::Preferences& preferences) {
    // Whole-number division: a rate of 3 gives 333, and one above 1000 gives 0.
    return 1000 / std::max(preferences.RepeatRate, 1);
}

} // namespace quillet
