/*
 * Turns a command line into checked assignments and carries them into the saved preferences.
 * RunSettings calls UseInstallation first, because the checks in ReadAssignments look for skins,
 * sounds and languages in the installation it sets. SaveAssignments runs only after the whole line
 * has passed, since StoreAssignments relies on values that CheckValue has taken.
 */
#include "device/settings/SettingsProgram.h"

#include "platform/Device.h"
#include "platform/Registry.h"
#include "platform/WindowManager.h"
#include "skin/ModuleValues.h"

#include <cstdio>

namespace settings {

namespace {

using platform::Text;
using platform::TextView;

// Quotation marks are dropped and may stand inside a word, so KeyFontName="Courier New" becomes
// the single word KeyFontName=Courier New. A value cannot itself contain a quotation mark.
std::vector<Text> SplitCommandLine(TextView line, bool& balanced) {
    std::vector<Text> words;
    Text word;
    bool quoted = false;
    bool inWord = false;
    for (char16_t c : line) {
        if (c == u'"') {
            quoted = !quoted;
            // Begins a word even when nothing stands between the marks, so a lone "" gives an
            // empty word, which ReadAssignments refuses.
            inWord = true;
        } else if ((c == u' ' || c == u'\t') && !quoted) {
            if (inWord) {
                words.push_back(word);
            }
            word.clear();
            inWord = false;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(word);
    }
    balanced = !quoted;
    return words;
}

// Works in order, so the last of two assignments to one setting wins. Desktop settings are passed
// over, as ReadAssignments lets them into the list when desktop is true.
void StoreAssignments(std::span<const Assignment> assignments, skin::Preferences& preferences) {
    for (const Assignment& assignment : assignments) {
        if (assignment.setting->scope == SettingScope::Everywhere) {
            StoreValue(*assignment.setting, assignment.value, preferences);
        }
    }
}

} // namespace

bool ReadAssignments(TextView commandLine, bool desktop, std::vector<Assignment>& assignments,
                     std::string& error) {
    bool balanced = true;
    const std::vector<Text> words = SplitCommandLine(commandLine, balanced);
    if (!balanced) {
        error = "a quotation mark is not closed";
        return false;
    }
    // Collected apart, so a bad word late in the line leaves the caller's list untouched.
    std::vector<Assignment> read;
    for (const Text& word : words) {
        // Only the first equals sign divides the word; later ones belong to the value.
        const size_t equals = word.find(u'=');
        if (equals == Text::npos || equals == 0) {
            error = "'" + platform::ToUtf8(word) + "' is not NAME=VALUE";
            return false;
        }
        const std::string name = platform::ToUtf8(TextView(word).substr(0, equals));
        const Setting* setting = FindSetting(name);
        if (!setting || (setting->scope == SettingScope::DesktopOnly && !desktop)) {
            error = "unknown setting '" + name + "'";
            return false;
        }
        const TextView value = TextView(word).substr(equals + 1);
        if (!CheckValue(*setting, value, error)) {
            return false;
        }
        read.push_back({setting, Text(value)});
    }
    assignments = std::move(read);
    return true;
}

bool ApplySettings(TextView commandLine, skin::Preferences& preferences, std::string& error) {
    std::vector<Assignment> assignments;
    if (!ReadAssignments(commandLine, false, assignments, error)) {
        return false;
    }
    StoreAssignments(assignments, preferences);
    return true;
}

void UseInstallation() {
    platform::Device& device = platform::Device::Current();
    auto folder = device.registry().ReadText(platform::registry_root::CurrentUser,
                                             u"Software\\Norvane\\Quillet", u"install_path");
    // Without the registry value the folder becomes empty instead of keeping an earlier one.
    skin::Module().InstallFolder = folder ? *folder : Text();
    skin::Module().SetScreen(device.config().screenHeight, device.config().dpi);
}

bool SaveAssignments(std::span<const Assignment> assignments, std::string& error) {
    skin::Preferences preferences;
    // Loaded first so that settings not named in the assignments keep their saved values.
    preferences.LoadPreferences();
    StoreAssignments(assignments, preferences);
    if (!preferences.SavePreferences()) {
        error = "the preferences file cannot be written";
        return false;
    }
    auto& windows = platform::Device::Current().windows();
    // Sent only after the save, so the keyboard reloads the new values. Finding no keyboard window
    // is not an error.
    if (platform::WindowHandle keyboard = windows.FindWindow(u"QuilletWnd")) {
        windows.Send(keyboard, windows.RegisterMessage(u"TelecommunicationMessage"), 0, 0);
    }
    return true;
}

int RunSettings(TextView commandLine) {
    UseInstallation();
    std::vector<Assignment> assignments;
    std::string error;
    if (!ReadAssignments(commandLine, false, assignments, error) || !SaveAssignments(assignments, error)) {
        std::fprintf(stderr, "preferences: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace settings
