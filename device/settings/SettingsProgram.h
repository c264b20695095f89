// The keyboard's settings program ("preferences.exe" in the installation
// folder), a device program the input method starts from its options
// button. It changes the preferences file and then tells the keyboard with
// the registered message "TelecommunicationMessage", on which the keyboard
// reloads its preferences and shows its panel again.
//
// Its command line is a list of NAME=VALUE settings, for example
//     SkinName=graphite Languages=US,French,German KeySoundOn=1
// where NAME is a setting of SettingList.h and Languages takes names
// separated by commas. A value with blanks is written in double quotes.
// Without settings it changes nothing. A bad setting changes nothing at
// all: every setting of the line is checked before any is kept.
#pragma once

#include "device/settings/SettingList.h"
#include "skin/Preferences.h"

#include <span>
#include <string>
#include <vector>

namespace settings {

struct Assignment {
    const Setting* setting = nullptr;
    platform::Text value;
};

// Splits a command line into NAME=VALUE assignments and checks each name
// and value against the list. The desktop keyboard's own settings are known
// only with `desktop`. False, with `error` naming the first bad setting,
// when a setting is unknown or its value refused, or a quotation mark is
// left open.
bool ReadAssignments(platform::TextView commandLine, bool desktop, std::vector<Assignment>& assignments,
                     std::string& error);

// Applies the settings of a command line to the record (the handheld's
// settings only). False, with `error`, as ReadAssignments; the record is
// then unchanged.
bool ApplySettings(platform::TextView commandLine, skin::Preferences& preferences, std::string& error);

// Points the module values at the current device's installation (its
// "install_path" and screen), for reading and checking settings there.
void UseInstallation();

// Loads the preferences, stores the record's assignments, saves them and
// tells a running keyboard to reload. False, with `error`, when the file
// cannot be written (nothing is then told).
bool SaveAssignments(std::span<const Assignment> assignments, std::string& error);

// The whole program: UseInstallation, ApplySettings, SaveAssignments. 0 on
// success, 1 when the command line is bad or the file cannot be written.
int RunSettings(platform::TextView commandLine);

} // namespace settings
