/*
 * Turns a command line of NAME=VALUE words into changes to the stored preferences. RunSettings
 * first fills in the module's install folder and screen values, then loads the record and hands it
 * to ApplySettings. That splits the line into words, finds each name in a table of member pointers
 * and checks numbers and languages before storing them. All changes go to a copy that replaces the
 * record only when every word was good, so a bad line leads to no save and no message to the
 * keyboard.
 */
#include "device/settings/SettingsProgram.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "platform/WindowManager.h"
#include "skin/InstallPaths.h"
#include "skin/ModuleValues.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace settings {

namespace {

using platform::Text;
using platform::TextView;

// Splits at blanks and tabs outside quotes. Quotes may open anywhere in a word and are dropped, so
// KeyFontName="Some Font" becomes the single word KeyFontName=Some Font. A quote cannot be
// escaped.
std::vector<Text> SplitCommandLine(TextView line, bool& balanced) {
    std::vector<Text> words;
    Text word;
    bool quoted = false;
    bool inWord = false;
    for (char16_t c : line) {
        if (c == u'"') {
            quoted = !quoted;
            // Marks a word even if nothing stands between the quotes, so "" yields an empty word,
            // which ApplySettings then refuses.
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

// The whole text must be a number: blanks, a plus sign, trailing characters and values beyond
// int32_t all fail. `value` may change even then, as "12a" stores 12, so callers must test the
// result first.
bool ParseNumber(TextView text, int32_t& value) {
    std::string ascii = platform::ToUtf8(text);
    auto [end, result] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    return result == std::errc() && end == ascii.data() + ascii.size() && !ascii.empty();
}

// Empty items are skipped: "US,,German," gives US and German, and an empty text gives an empty
// list.
std::vector<Text> SplitList(TextView text) {
    std::vector<Text> items;
    size_t start = 0;
    // After a trailing comma `start` equals the size; find then returns npos and the loop ends
    // without adding an item.
    while (start <= text.size()) {
        size_t comma = text.find(u',', start);
        size_t end = comma == TextView::npos ? text.size() : comma;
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

// The record's fields by name: texts and numbers.
struct Field {
    const char16_t* name;
    // Each table row sets either this pointer or `number` and leaves the other null; ApplySettings
    // tests this one first.
    Text skin::Preferences::*text;
    int32_t skin::Preferences::*number;
};

// A preference without a row here is refused as unknown. Languages has none because its list goes
// through SetLanguages instead of a plain member.
constexpr Field kFields[] = {
    {u"GestureSensitivity", nullptr, &skin::Preferences::GestureSensitivity},
    {u"GesturesOn", nullptr, &skin::Preferences::GesturesOn},
    {u"StartupActivation", nullptr, &skin::Preferences::StartupActivation},
    {u"TapMarkerOn", nullptr, &skin::Preferences::TapMarkerOn},
    {u"KeyFontSize", nullptr, &skin::Preferences::KeyFontSize},
    {u"KeyFontName", &skin::Preferences::KeyFontName, nullptr},
    {u"EditorFontSize", nullptr, &skin::Preferences::EditorFontSize},
    {u"EditorFontName", &skin::Preferences::EditorFontName, nullptr},
    {u"FlipKeyboard", nullptr, &skin::Preferences::FlipKeyboard},
    {u"TarnSkinName", &skin::Preferences::TarnSkinName, nullptr},
    {u"CompletionOn", nullptr, &skin::Preferences::CompletionOn},
    {u"CompletionMinLength", nullptr, &skin::Preferences::CompletionMinLength},
    {u"CompletionSpace", nullptr, &skin::Preferences::CompletionSpace},
    {u"AutotextOn", nullptr, &skin::Preferences::AutotextOn},
    {u"AutotextSpace", nullptr, &skin::Preferences::AutotextSpace},
    {u"RepeatOn", nullptr, &skin::Preferences::RepeatOn},
    {u"RepeatDelay", nullptr, &skin::Preferences::RepeatDelay},
    {u"RepeatRate", nullptr, &skin::Preferences::RepeatRate},
    {u"KeySoundOn", nullptr, &skin::Preferences::KeySoundOn},
    {u"KeySoundName", &skin::Preferences::KeySoundName, nullptr},
    {u"SkinName", &skin::Preferences::SkinName, nullptr},
    {u"NumberStyle", &skin::Preferences::NumberStyle, nullptr},
};

// Repeat rates divide 1000; a rate of 0 would divide by zero in every
// panel that computes its repeat interval.
bool InRange(TextView name, int32_t value) {
    if (name == u"RepeatRate") {
        return value >= 1 && value <= 1000;
    }
    if (name == u"GestureSensitivity") {
        return value >= 0 && value <= 4;
    }
    // Other numbers need only be non-negative, so no upper limit or on/off value is enforced here.
    return value >= 0;
}

// A language is a file of the installation's language folder, named
// without its extension.
bool HasLanguageFile(TextView name) {
    const Text path = skin::LanguageFilePath(name);
    platform::FileSystem& files = platform::Device::Current().files();
    // A folder of that name does not count as a language, and an empty path is ruled out before
    // the file system is asked.
    return !path.empty() && files.Exists(path) && !files.IsDirectory(path);
}

} // namespace

// Words apply in order, so the last of two settings with the same name wins. An empty command line
// succeeds and changes nothing.
bool ApplySettings(TextView commandLine, skin::Preferences& preferences, std::string& error) {
    bool balanced = true;
    std::vector<Text> words = SplitCommandLine(commandLine, balanced);
    if (!balanced) {
        error = "a quotation mark is not closed";
        return false;
    }
    skin::Preferences changed = preferences;
    for (const Text& word : words) {
        // The first equals sign divides the word, so a value may contain more of them. "=x" is
        // refused for its missing name, while "SkinName=" is accepted and stores an empty text.
        size_t equals = word.find(u'=');
        if (equals == Text::npos || equals == 0) {
            error = "'" + platform::ToUtf8(word) + "' is not NAME=VALUE";
            return false;
        }
        TextView name = TextView(word).substr(0, equals);
        TextView value = TextView(word).substr(equals + 1);
        if (name == u"Languages") {
            std::vector<Text> languages = SplitList(value);
            for (const Text& language : languages) {
                if (!HasLanguageFile(language)) {
                    error = "there is no language '" + platform::ToUtf8(language) + "'";
                    return false;
                }
            }
            // The list replaces the earlier languages as a whole, and only after each name in it
            // has been found.
            changed.SetLanguages(std::move(languages));
            continue;
        }
        const Field* field = nullptr;
        for (const Field& candidate : kFields) {
            if (name == candidate.name) {
                field = &candidate;
            }
        }
        if (!field) {
            error = "unknown setting '" + platform::ToUtf8(name) + "'";
            return false;
        }
        // Texts are stored as given; whether a skin, font or sound of that name exists is not
        // checked.
        if (field->text) {
            changed.*(field->text) = Text(value);
            continue;
        }
        int32_t number = 0;
        // The range test runs only on a number that parsed in full. An empty value fails here,
        // unlike for a text field.
        if (!ParseNumber(value, number) || !InRange(name, number)) {
            error = "bad value for " + platform::ToUtf8(name);
            return false;
        }
        changed.*(field->number) = number;
    }
    preferences = std::move(changed);
    return true;
}

int RunSettings(TextView commandLine) {
    platform::Device& device = platform::Device::Current();
    auto folder = device.registry().ReadText(platform::registry_root::CurrentUser,
                                             u"Software\\Norvane\\Quillet", u"install_path");
    skin::Module().InstallFolder = folder ? *folder : Text();
    skin::Module().SetScreen(device.config().screenHeight, device.config().dpi);

    skin::Preferences preferences;
    preferences.LoadPreferences();
    std::string error;
    if (!ApplySettings(commandLine, preferences, error)) {
        std::fprintf(stderr, "preferences: %s\n", error.c_str());
        return 1;
    }
    if (!preferences.SavePreferences()) {
        std::fprintf(stderr, "preferences: cannot write the preferences file\n");
        return 1;
    }
    auto& windows = device.windows();
    // Without a keyboard window there is nobody to tell, and the run still succeeds. The message
    // must follow the save, since the keyboard reloads the file when it arrives.
    if (platform::WindowHandle keyboard = windows.FindWindow(u"QuilletWnd")) {
        windows.Send(keyboard, windows.RegisterMessage(u"TelecommunicationMessage"), 0, 0);
    }
    return 0;
}

} // namespace settings
