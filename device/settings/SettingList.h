// Every setting of the keyboard in one list: its name, kind, allowed values,
// default and the few plain words a person reads for it. The settings
// program checks NAME=VALUE settings against it, and quillet-desktop's
// --set, --get and --list-settings, its settings window and the README's
// table of settings all come from it.
//
// Most settings are fields of the preferences record, read and written
// through it. The desktop keyboard's own settings (where the panel docks
// and how large it is) are not in the record: they are the desktop's to
// keep, and the handheld's settings program does not know them.
#pragma once

#include "platform/Text.h"
#include "skin/Preferences.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace settings {

enum class SettingKind {
    Switch,    // 0 (off) or 1 (on)
    Number,    // a whole number from `minimum` to `maximum`
    Choice,    // one of `choices`, as written there
    Skin,      // a skin of the installation whose pictures can be loaded
    Languages, // language files of the installation, in order, separated by commas
    Sound,     // a key sound of the installation
    TarnSkin,  // a skin set of the full-screen keyboard
    FontName,  // a font face name
};

enum class SettingScope {
    Everywhere,  // a field of the preferences record, on the handheld and the desktop
    DesktopOnly, // the desktop keyboard's own; unknown to the handheld
};

struct Setting {
    std::string_view name{};
    SettingKind kind = SettingKind::Switch;
    // What the setting is called where people read it: the settings
    // window's labels and the names screen readers say.
    std::string_view title{};
    int32_t minimum = 0;
    int32_t maximum = 1;
    std::span<const std::string_view> choices{};
    // The record's field (one of the two) of an Everywhere setting.
    int32_t skin::Preferences::*number = nullptr;
    platform::Text skin::Preferences::*text = nullptr;
    SettingScope scope = SettingScope::Everywhere;
    // The default of a DesktopOnly setting (the record's own for the others).
    std::string_view desktopDefault{};
};

// Most languages one list may hold, and the longest font face name.
constexpr size_t kMaxLanguages = 16;
constexpr size_t kMaxFontNameLength = 31;

std::span<const Setting> AllSettings();
// The setting of that name (exact case); null when there is none.
const Setting* FindSetting(std::string_view name);

// "switch", "number", "choice", "skin", "languages", "sound", "tarn-skin",
// "font".
std::string_view KindName(SettingKind kind);

// The value in the record as text: a number, or the text, or the languages
// joined by commas.
std::string ValueOf(const Setting& setting, const skin::Preferences& preferences);
// The default as text: the field's in a default record, or desktopDefault.
std::string DefaultOf(const Setting& setting);
// What the setting takes, in one line: "0|1", "1..50", "European|US"; for
// the kinds that name files, the names the current device's installation
// holds ("blue|graphite"), and "text" for a font.
std::string AllowedValues(const Setting& setting);
// The same in words that need no installation, for people: "0, 1",
// "1..50", "an installed skin".
std::string AllowedInWords(const Setting& setting);

// Checks a value for the setting: a number in its range, one of its
// choices, or a name whose file the current device's installation holds
// and can load. False with `error` saying why in plain words.
bool CheckValue(const Setting& setting, platform::TextView value, std::string& error);
// Puts a value that CheckValue took into the record's field.
void StoreValue(const Setting& setting, platform::TextView value, skin::Preferences& preferences);

} // namespace settings
