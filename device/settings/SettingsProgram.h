// The keyboard's settings program ("preferences.exe" in the installation
// folder), a device program the input method starts from its options
// button. It changes the preferences file and then tells the keyboard with
// the registered message "TelecommunicationMessage", on which the keyboard
// reloads its preferences and shows its panel again.
//
// Its command line is a list of NAME=VALUE settings, for example
//     SkinName=graphite Languages=US,French,German KeySoundOn=1
// where NAME is a field of the preferences record (text or number) and
// Languages takes names separated by commas. A value with blanks is
// written in double quotes. Without settings it changes nothing.
#pragma once

#include "skin/Preferences.h"

#include <string>

namespace settings {

// Applies the settings of a command line to the record. False, with
// `error` naming the first bad setting, when one is unknown or malformed
// or names a language that has no file in the installation folder; the
// record is then unchanged.
bool ApplySettings(platform::TextView commandLine, skin::Preferences& preferences, std::string& error);

// The whole program: reads "install_path", loads the preferences, applies
// the command line, saves, and tells the keyboard. 0 on success, 1 when the
// command line is bad or the file cannot be written.
int RunSettings(platform::TextView commandLine);

} // namespace settings
