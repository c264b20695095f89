// The full-screen keyboard's reading of the shared preferences file: the
// file "preferences.ini" in the folder above the program's folder, read
// once at start. Tarn's defaults are the shared ones except RepeatDelay 300
// and RepeatRate 5.
//
// A missing file is the first run: on a screen 480 or 640 pixels high
// EditorFontSize becomes 26 and Languages the one entry "US", and the file
// is written; elsewhere the defaults stay and nothing is written. A damaged
// file gives the defaults with Languages "US" and stays as it is, and so
// does a file that exists but cannot be read.
#pragma once

#include "platform/Text.h"
#include "skin/Preferences.h"

namespace tarn {

// The program folder without its trailing backslash, cut at its last
// backslash, + "\preferences.ini".
platform::Text TarnPreferencesPath(platform::TextView programFolder);

skin::Preferences TarnDefaultPreferences();

// Reads TarnPreferencesPath(ProgramFolder()) by the rules above.
skin::Preferences LoadTarnPreferences();

} // namespace tarn
