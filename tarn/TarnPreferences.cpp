/*
 * Finds the shared preferences file from the program folder and lays its contents over Tarn's own
 * defaults, with the result of the read deciding whether those values are kept, adjusted and
 * saved, or replaced.
 */
#include "tarn/TarnPreferences.h"

#include "skin/InstallPaths.h"
#include "skin/PreferencesFile.h"
#include "tarn/ProgramFolder.h"

namespace tarn {

using platform::Text;
using platform::TextView;

Text TarnPreferencesPath(TextView programFolder) {
    const Text folder = skin::WithoutTrailingBackslash(programFolder);
    const size_t last = folder.rfind(u'\\');
    // "\A\B\" gives "\A\preferences.ini"; a folder directly under the root, "\B\", gives
    // "\preferences.ini".
    const Text above = last == Text::npos ? Text() : folder.substr(0, last);
    return above + u"\\preferences.ini";
}

skin::Preferences TarnDefaultPreferences() {
    skin::Preferences preferences;
    preferences.SetDefaults();
    preferences.RepeatDelay = 300;
    preferences.RepeatRate = 5;
    return preferences;
}

skin::Preferences LoadTarnPreferences() {
    skin::Preferences preferences = TarnDefaultPreferences();
    const Text path = TarnPreferencesPath(ProgramFolder());
    switch (skin::PreferencesFile::Read(path, preferences)) {
    case skin::PreferencesFile::ReadResult::Loaded:
        break;
    case skin::PreferencesFile::ReadResult::Missing:
        if (ScreenIsHighResolution()) {
            preferences.EditorFontSize = 26;
            preferences.SetLanguages({u"US"});
            // Written after both changes, so that the next start loads the same values from the
            // file.
            skin::PreferencesFile::Write(path, preferences);
        }
        break;
    case skin::PreferencesFile::ReadResult::Malformed:
    case skin::PreferencesFile::ReadResult::Unreadable:
        // Built afresh, so nothing a failed read may have put into the object survives.
        preferences = TarnDefaultPreferences();
        preferences.SetLanguages({u"US"});
        break;
    }
    return preferences;
}

} // namespace tarn
