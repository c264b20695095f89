/*
 * Holds the table of settings and the functions that describe, check, read and store a value by
 * way of a table entry. An entry points at its field of the preferences record with a pointer to
 * member, so ValueOf and StoreValue need no code per setting, while CheckValue, AllowedValues and
 * AllowedInWords go by the entry's kind. StoreValue tests neither ranges nor files, so a value has
 * to pass CheckValue first. Names that stand for files are looked up on the current device, partly
 * under skin::Module().InstallFolder, so both must be set before such a setting is checked or
 * listed.
 */
#include "device/settings/SettingList.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "skin/InstallPaths.h"
#include "skin/InstalledLanguages.h"
#include "skin/ModuleValues.h"
#include "skin/SkinFile.h"

#include <algorithm>
#include <charconv>

namespace settings {

namespace {

using platform::Text;
using platform::TextView;
using skin::Preferences;

constexpr std::string_view kSwitchValues[] = {"0", "1"};
// An entry keeps only a span over its choices, so these arrays have to live as long as kSettings
// does. CheckValue compares with the strings letter for letter.
constexpr std::string_view kNumberStyles[] = {"European", "US"};
constexpr std::string_view kEdges[] = {"Bottom", "Top"};

// Leaves minimum and maximum at the struct's defaults of 0 and 1, which CheckValue's range test
// then uses for a switch.
constexpr Setting Switch(std::string_view name, std::string_view title, int32_t Preferences::*field) {
    return {.name = name, .kind = SettingKind::Switch, .title = title, .number = field};
}

// Both ends belong to the range: with 1 and 50, CheckValue takes 1 and 50 and refuses 0 and 51.
constexpr Setting Number(std::string_view name, std::string_view title, int32_t minimum, int32_t maximum,
                         int32_t Preferences::*field) {
    return {.name = name,
            .kind = SettingKind::Number,
            .title = title,
            .minimum = minimum,
            .maximum = maximum,
            .number = field};
}

// Takes the kind from the caller because settings kept as text differ in how a value is checked: a
// font by its length and characters, a sound by its file.
constexpr Setting Named(std::string_view name, SettingKind kind, std::string_view title,
                        Text Preferences::*field) {
    return {.name = name, .kind = kind, .title = title, .text = field};
}

// In the preferences record's order. The ranges keep every number to what
// the panels can use: a repeat rate divides 1000, a stroke sensitivity of
// 5 or more would make every touch a stroke, and a font is drawn into
// bitmaps as large as its size.
const Setting kSettings[] = {
    Number("GestureSensitivity", "Stroke sensitivity", 0, 4, &Preferences::GestureSensitivity),
    Switch("GesturesOn", "Strokes", &Preferences::GesturesOn),
    Switch("StartupActivation", "Activate at start", &Preferences::StartupActivation),
    Switch("TapMarkerOn", "Tap marker on the full-screen keyboard", &Preferences::TapMarkerOn),
    Number("KeyFontSize", "Key font size", 6, 64, &Preferences::KeyFontSize),
    Named("KeyFontName", SettingKind::FontName, "Key font", &Preferences::KeyFontName),
    Number("EditorFontSize", "Editor font size", 6, 96, &Preferences::EditorFontSize),
    Named("EditorFontName", SettingKind::FontName, "Editor font", &Preferences::EditorFontName),
    Switch("FlipKeyboard", "Full-screen keyboard upside down", &Preferences::FlipKeyboard),
    {.name = "Languages", .kind = SettingKind::Languages, .title = "Languages"},
    Named("TarnSkinName", SettingKind::TarnSkin, "Full-screen keyboard skin", &Preferences::TarnSkinName),
    Switch("CompletionOn", "Word completion", &Preferences::CompletionOn),
    Number("CompletionMinLength", "Letters before a completion", 1, 20, &Preferences::CompletionMinLength),
    Switch("CompletionSpace", "Space after a completion", &Preferences::CompletionSpace),
    Switch("AutotextOn", "Autotext", &Preferences::AutotextOn),
    Switch("AutotextSpace", "Space after autotext", &Preferences::AutotextSpace),
    Switch("RepeatOn", "Auto-repeat", &Preferences::RepeatOn),
    Number("RepeatDelay", "Repeat delay", 100, 3000, &Preferences::RepeatDelay),
    Number("RepeatRate", "Repeat rate", 1, 50, &Preferences::RepeatRate),
    Switch("KeySoundOn", "Key sound", &Preferences::KeySoundOn),
    Named("KeySoundName", SettingKind::Sound, "Click sound", &Preferences::KeySoundName),
    Named("SkinName", SettingKind::Skin, "Skin", &Preferences::SkinName),
    {.name = "NumberStyle",
     .kind = SettingKind::Choice,
     .title = "Number style",
     .choices = kNumberStyles,
     .text = &Preferences::NumberStyle},
    {.name = "PanelEdge",
     .kind = SettingKind::Choice,
     .title = "Panel edge",
     .choices = kEdges,
     .scope = SettingScope::DesktopOnly,
     .desktopDefault = "Bottom"},
    // Where the desktop tells when a text field has the focus: shown only
    // then (1), or always (0). On X11 it is off until the user sets it
    // (the backend's AutoShowByDefault).
    {.name = "AutoShow",
     .kind = SettingKind::Switch,
     .title = "Show only for text fields",
     .scope = SettingScope::DesktopOnly,
     .desktopDefault = "1"},
    // The handheld has no system layout to follow.
    {.name = "FollowLayout",
     .kind = SettingKind::Switch,
     .title = "Follow the system's keyboard layout",
     .scope = SettingScope::DesktopOnly,
     .desktopDefault = "1"},
    {.name = "WordSuggestions",
     .kind = SettingKind::Switch,
     .title = "Word suggestions that learn",
     .scope = SettingScope::DesktopOnly,
     .desktopDefault = "1"},
};

// Builds "blue|graphite" from "blue.sip" and "graphite.sip". The extension is cut off by length
// alone, without a look at the ending, so the caller's search pattern has to end in the same
// extension. A file named by nothing but the extension is left out, as it would give an empty
// name.
std::string JoinNames(const std::vector<platform::FileEntry>& files, TextView extension) {
    std::string joined;
    for (const platform::FileEntry& file : files) {
        TextView name = file.name;
        if (name.size() > extension.size()) {
            joined += (joined.empty() ? "" : "|") +
                      platform::ToUtf8(name.substr(0, name.size() - extension.size()));
        }
    }
    return joined;
}

// True only when the whole text is one number that fits int32_t. from_chars skips no blanks,
// accepts no plus sign and stops at the first character that does not belong, so "12x" reads as 12
// but fails the test on the end pointer. By then value has been changed, so use it only after
// true.
bool ParseNumber(TextView text, int32_t& value) {
    const std::string ascii = platform::ToUtf8(text);
    auto [end, result] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    return !ascii.empty() && result == std::errc() && end == ascii.data() + ascii.size();
}

// Drops empty items: "US,,French," gives US and French, and an empty text gives an empty list.
// Blanks are not trimmed, so in "US, French" the second item starts with a blank.
std::vector<Text> SplitList(TextView text) {
    std::vector<Text> items;
    size_t start = 0;
    // start may equal the size, as it does after a trailing comma; find then returns npos, nothing
    // is added and the loop ends.
    while (start <= text.size()) {
        const size_t comma = text.find(u',', start);
        const size_t end = comma == TextView::npos ? text.size() : comma;
        if (end > start) {
            items.emplace_back(text.substr(start, end - start));
        }
        if (comma == TextView::npos) {
            break;
        }
        start = comma + 1;
    }
    return items;
}

// An empty path counts as no file, which lets TarnSkinSetPath report a refused name by returning
// one.
bool IsRegularFile(TextView path) {
    const platform::FileSystem& files = platform::Device::Current().files();
    return !path.empty() && files.Exists(path) && !files.IsDirectory(path);
}

Text TarnSkinSetPath(TextView name) {
    if (!skin::IsPlainFileName(name)) {
        return {};
    }
    // The folder loses any trailing backslash first because the literal brings its own; "graphite"
    // ends up as \Plinth\Skins\graphite.plinth below the install folder.
    return skin::WithoutTrailingBackslash(skin::Module().InstallFolder) + u"\\Plinth\\Skins\\" + Text(name) +
           u".plinth";
}

// A skin can be drawn when its file reads and the alphabet keyboard's key
// picture it names is there (a skin without it leaves the panel black).
bool SkinLoads(TextView name) {
    if (!skin::SkinFile::Open(name)) {
        return false;
    }
    // SkinPicture needs somewhere to put the frame count; only the path it returns matters here.
    int32_t frames = 0;
    return IsRegularFile(skin::SkinPicture(u"Btn_Alphabet", name, frames));
}

bool CheckLanguages(TextView value, std::string& error) {
    const std::vector<Text> languages = SplitList(value);
    // SplitList drops empty items, so a value of just "," also counts as no language.
    if (languages.empty()) {
        error = "Languages needs at least one language";
        return false;
    }
    if (languages.size() > kMaxLanguages) {
        error = "Languages takes at most " + std::to_string(kMaxLanguages) + " languages";
        return false;
    }
    for (size_t i = 0; i < languages.size(); ++i) {
        if (!IsRegularFile(skin::LanguageFilePath(languages[i]))) {
            error = "there is no language '" + platform::ToUtf8(languages[i]) + "'";
            return false;
        }
        // Searches only the items before this one, so an item cannot match itself. For
        // "US,French,US" the third pass looks through US and French, finds US and refuses the
        // list; on the first pass the range is empty.
        if (std::find(languages.begin(), languages.begin() + static_cast<ptrdiff_t>(i), languages[i]) !=
            languages.begin() + static_cast<ptrdiff_t>(i)) {
            error = "the language '" + platform::ToUtf8(languages[i]) + "' is named twice";
            return false;
        }
    }
    return true;
}

} // namespace

std::span<const Setting> AllSettings() {
    return kSettings;
}

// Gives a pointer into the static table, not a copy, so an Assignment can hold on to it for the
// whole run.
const Setting* FindSetting(std::string_view name) {
    for (const Setting& setting : kSettings) {
        if (setting.name == name) {
            return &setting;
        }
    }
    return nullptr;
}

// The views are of string literals, so a caller may keep them.
std::string_view KindName(SettingKind kind) {
    switch (kind) {
    case SettingKind::Switch:
        return "switch";
    case SettingKind::Number:
        return "number";
    case SettingKind::Choice:
        return "choice";
    case SettingKind::Skin:
        return "skin";
    case SettingKind::Languages:
        return "languages";
    case SettingKind::Sound:
        return "sound";
    case SettingKind::TarnSkin:
        return "tarn-skin";
    case SettingKind::FontName:
        return "font";
    }
    return "";
}

// A DesktopOnly setting has no field and ends at the last return: it gives its default whatever
// the record holds, not a value the user has chosen for it.
std::string ValueOf(const Setting& setting, const Preferences& preferences) {
    // Languages has neither a number nor a text pointer, so without this test it would fall
    // through to desktopDefault, which is empty for it. A record without a list gives an empty
    // text.
    if (setting.kind == SettingKind::Languages) {
        std::string joined;
        for (const Text& language : preferences.Languages.value_or(std::vector<Text>{})) {
            joined += (joined.empty() ? "" : ",") + platform::ToUtf8(language);
        }
        return joined;
    }
    if (setting.number) {
        return std::to_string(preferences.*(setting.number));
    }
    if (setting.text) {
        return platform::ToUtf8(preferences.*(setting.text));
    }
    return std::string(setting.desktopDefault);
}

std::string DefaultOf(const Setting& setting) {
    if (setting.scope == SettingScope::DesktopOnly) {
        return std::string(setting.desktopDefault);
    }
    // The record's defaults have no language; a first start makes it "US".
    if (setting.kind == SettingKind::Languages) {
        return "US";
    }
    // Reading a new record spares the table a second copy of the defaults, which could drift from
    // the record's.
    return ValueOf(setting, Preferences{});
}

// The device and install folder are fetched for every kind, so a current device is needed even to
// describe a switch, and also when CheckValue words its error for a refused choice.
std::string AllowedValues(const Setting& setting) {
    const platform::FileSystem& files = platform::Device::Current().files();
    const Text install = skin::WithoutTrailingBackslash(skin::Module().InstallFolder);
    switch (setting.kind) {
    case SettingKind::Switch:
        return "0|1";
    case SettingKind::Number:
        return std::to_string(setting.minimum) + ".." + std::to_string(setting.maximum);
    case SettingKind::Choice: {
        std::string joined;
        for (std::string_view choice : setting.choices) {
            joined += (joined.empty() ? "" : "|") + std::string(choice);
        }
        return joined;
    }
    case SettingKind::Skin:
        // No separator is added after SkinFolder(), whereas install has lost its trailing
        // backslash and the patterns below supply one.
        return JoinNames(files.FindFiles(skin::SkinFolder() + u"*.sip"), u".sip");
    case SettingKind::Languages: {
        std::string joined;
        for (const Text& language : skin::InstalledLanguages(files)) {
            joined += (joined.empty() ? "" : "|") + platform::ToUtf8(language);
        }
        return joined;
    }
    case SettingKind::Sound:
        return JoinNames(files.FindFiles(install + u"\\Sounds\\*.wav"), u".wav");
    case SettingKind::TarnSkin:
        return JoinNames(files.FindFiles(install + u"\\Plinth\\Skins\\*.plinth"), u".plinth");
    case SettingKind::FontName:
        return "text";
    }
    return "";
}

std::string AllowedInWords(const Setting& setting) {
    switch (setting.kind) {
    case SettingKind::Switch:
        return "0, 1";
    case SettingKind::Number:
        return std::to_string(setting.minimum) + ".." + std::to_string(setting.maximum);
    case SettingKind::Choice: {
        std::string joined;
        for (std::string_view choice : setting.choices) {
            joined += (joined.empty() ? "" : ", ") + std::string(choice);
        }
        return joined;
    }
    case SettingKind::Skin:
        return "an installed skin";
    case SettingKind::Languages:
        // Taking the figure from the constant that CheckLanguages tests keeps the words and the
        // check in step; it reads "(1 to 16)" now.
        return "installed languages, separated by commas (1 to " + std::to_string(kMaxLanguages) + ")";
    case SettingKind::Sound:
        return "an installed key sound";
    case SettingKind::TarnSkin:
        return "an installed full-screen keyboard skin";
    case SettingKind::FontName:
        return "a font name (1 to " + std::to_string(kMaxFontNameLength) + " characters)";
    }
    return "";
}

bool CheckValue(const Setting& setting, TextView value, std::string& error) {
    // Made once for the error texts, and also for the comparison with the choices, which are
    // narrow strings.
    const std::string shown = platform::ToUtf8(value);
    switch (setting.kind) {
    case SettingKind::Switch:
    case SettingKind::Number: {
        int32_t number = 0;
        // The parse comes first because number means nothing unless it succeeds. For RepeatRate,
        // "51" parses but is over the maximum and "5x" does not parse; both get the same message.
        if (!ParseNumber(value, number) || number < setting.minimum || number > setting.maximum) {
            error = std::string(setting.name) + " takes a whole number from " +
                    std::to_string(setting.minimum) + " to " + std::to_string(setting.maximum) + ", not '" +
                    shown + "'";
            return false;
        }
        return true;
    }
    case SettingKind::Choice:
        // Case counts: "us" for NumberStyle is refused with "NumberStyle takes European|US, not
        // 'us'".
        if (std::find(setting.choices.begin(), setting.choices.end(), shown) == setting.choices.end()) {
            error = std::string(setting.name) + " takes " + AllowedValues(setting) + ", not '" + shown + "'";
            return false;
        }
        return true;
    case SettingKind::Skin:
        if (!SkinLoads(value)) {
            error = "the skin '" + shown + "' cannot be loaded";
            return false;
        }
        return true;
    case SettingKind::Languages:
        return CheckLanguages(value, error);
    case SettingKind::Sound:
        if (!IsRegularFile(skin::SoundFilePath(value))) {
            error = "there is no key sound '" + shown + "'";
            return false;
        }
        return true;
    case SettingKind::TarnSkin:
        if (!IsRegularFile(TarnSkinSetPath(value))) {
            error = "there is no full-screen keyboard skin '" + shown + "'";
            return false;
        }
        return true;
    case SettingKind::FontName: {
        // Refuses control characters such as tab and line feed, whose codes lie below the blank's;
        // blanks themselves are allowed. The length below is counted in char16_t units.
        const bool plain = std::none_of(value.begin(), value.end(), [](char16_t c) { return c < u' '; });
        if (value.empty() || value.size() > kMaxFontNameLength || !plain) {
            error = std::string(setting.name) + " takes a font name of 1 to " +
                    std::to_string(kMaxFontNameLength) + " characters";
            return false;
        }
        return true;
    }
    }
    return false;
}

// A DesktopOnly setting has neither pointer and is not Languages, so it passes through here
// without changing the record.
void StoreValue(const Setting& setting, TextView value, Preferences& preferences) {
    if (setting.kind == SettingKind::Languages) {
        preferences.SetLanguages(SplitList(value));
        return;
    }
    if (setting.number) {
        int32_t number = 0;
        // The number is parsed anew, so "05" is stored as 5. Text that does not parse leaves the
        // field as it was.
        if (ParseNumber(value, number)) {
            preferences.*(setting.number) = number;
        }
        return;
    }
    if (setting.text) {
        preferences.*(setting.text) = Text(value);
    }
}

} // namespace settings
