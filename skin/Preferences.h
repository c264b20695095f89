// The keyboard's settings record, shared in one file format by the input
// method, the full-screen keyboard and the outside settings program.
//
// LoadPreferences and SavePreferences use "preferences.ini" in the
// installation folder (ModuleValues). Loading never rewrites a file that
// exists: a damaged one gives the defaults in memory and stays as it is, an
// unreadable one the first run's values; only a missing one is created,
// with the first-run sizes of the screen.
#pragma once

#include "platform/Text.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace skin {

struct Preferences {
    int32_t GestureSensitivity = 2;
    int32_t GesturesOn = 1;
    int32_t StartupActivation = 0;
    int32_t TapMarkerOn = 0;
    int32_t KeyFontSize = 13;
    platform::Text KeyFontName = u"Tahoma";
    int32_t EditorFontSize = 20;
    platform::Text EditorFontName = u"Tahoma";
    int32_t FlipKeyboard = 0;
    // Language file names without extension, in order; nullopt while the
    // list is released (between Deselect and the next load).
    std::optional<std::vector<platform::Text>> Languages;
    // Read and written unchanged; no program of the system uses it.
    platform::Text ReservedText = u"US";
    // The count of Languages as last loaded or set; kept when the list is
    // released.
    int32_t LanguageCount = 0;
    platform::Text TarnSkinName = u"US_Landscape_Blue";
    int32_t CompletionOn = 1;
    int32_t CompletionMinLength = 2;
    // Read and written unchanged; no program of the system uses it.
    int32_t ReservedNumber = 4;
    int32_t CompletionSpace = 1;
    int32_t AutotextOn = 1;
    int32_t AutotextSpace = 1;
    int32_t RepeatOn = 1;
    int32_t RepeatDelay = 400;
    int32_t RepeatRate = 6;
    int32_t KeySoundOn = 0;
    platform::Text KeySoundName = u"sound 01";
    platform::Text SkinName = u"blue";
    platform::Text NumberStyle = u"European";

    // The defaults above, with an empty language list.
    void SetDefaults();
    // Frees the language list; the count stays.
    void ReleaseLanguages();
    // Replaces the list and its count.
    void SetLanguages(std::vector<platform::Text> languages);
    // The first run's values: the screen's font sizes, "US" for a released list.
    void TakeFirstRunValues();

    // Reads PreferencesPath(). A missing file is the first run: on a
    // high-resolution screen EditorFontSize becomes 40 and (unless at 96
    // dpi) KeyFontSize 26, a released list becomes "US", and the file is
    // written. A damaged file gives the defaults with the one language "US".
    // A file that exists but cannot be read (a folder, no permission) is a
    // first run in memory: the same values, but the file is not written.
    void LoadPreferences();
    // Writes PreferencesPath() atomically; false (and nothing changed on
    // the device) when it cannot be written.
    bool SavePreferences() const;

    friend bool operator==(const Preferences&, const Preferences&) = default;
};

} // namespace skin
