#include "skin/Preferences.h"

#include "skin/InstallPaths.h"
#include "skin/ModuleValues.h"
#include "skin/PreferencesFile.h"

namespace skin {

void Preferences::SetDefaults() {
    *this = Preferences{};
    Languages.emplace();
}

void Preferences::ReleaseLanguages() {
    Languages.reset();
}

void Preferences::SetLanguages(std::vector<platform::Text> languages) {
    LanguageCount = static_cast<int32_t>(languages.size());
    Languages = std::move(languages);
}

void Preferences::TakeFirstRunValues() {
    const ModuleValues& module = Module();
    if (module.HighResolution) {
        EditorFontSize = 40;
        if (!module.Dpi96) {
            KeyFontSize = 26;
        }
    }
    if (!Languages) {
        SetLanguages({u"US"});
    }
}

void Preferences::LoadPreferences() {
    platform::Text path = PreferencesPath();
    switch (PreferencesFile::Read(path, *this)) {
    case PreferencesFile::ReadResult::Loaded:
        return;
    case PreferencesFile::ReadResult::Unreadable:
        // A file that is there but cannot be opened (a folder, no
        // permission) is no record: run as the first time, but leave the
        // file to whoever can read it.
        TakeFirstRunValues();
        return;
    case PreferencesFile::ReadResult::Missing:
        TakeFirstRunValues();
        SavePreferences();
        return;
    case PreferencesFile::ReadResult::Malformed:
        SetDefaults();
        SetLanguages({u"US"});
        return;
    }
}

bool Preferences::SavePreferences() const {
    return PreferencesFile::Write(PreferencesPath(), *this);
}

} // namespace skin
