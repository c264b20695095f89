#include "desktop/DesktopSettings.h"

#include "device/settings/SettingsProgram.h"
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "skin/AutotextFile.h"
#include "skin/Preferences.h"

#include <sstream>
#include <vector>

namespace desktop {

namespace {

// The desktop's own settings, as string values.
constexpr platform::TextView kDesktopKey = u"Software\\Norvane\\Quillet\\Desktop";

bool SaveDesktopValue(const settings::Setting& setting, platform::TextView value) {
    platform::Registry& registry = platform::Device::Current().registry();
    platform::RegistryKey key = 0;
    if (registry.CreateKey(platform::registry_root::CurrentUser, kDesktopKey, &key) !=
        platform::RegistryResult::Success) {
        return false;
    }
    const platform::Text name = platform::FromUtf8(setting.name);
    const platform::Text text(value);
    const bool saved = registry.SetValue(key, name, platform::registry_type::String, text.c_str(),
                                         static_cast<uint32_t>((text.size() + 1) * sizeof(char16_t))) ==
                       platform::RegistryResult::Success;
    registry.CloseKey(key);
    return saved;
}

std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream stream{std::string(text)};
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

} // namespace

DesktopSettings::DesktopSettings() {
    settings::UseInstallation();
}

Verdict DesktopSettings::Set(std::string_view line) {
    std::vector<settings::Assignment> assignments;
    std::string error;
    if (!settings::ReadAssignments(platform::FromUtf8(line), true, assignments, error) ||
        !settings::SaveAssignments(assignments, error)) {
        return {false, error};
    }
    for (const settings::Assignment& assignment : assignments) {
        if (assignment.setting->scope != settings::SettingScope::DesktopOnly) {
            continue;
        }
        if (!SaveDesktopValue(*assignment.setting, assignment.value)) {
            return {false, "the desktop's settings cannot be written"};
        }
        if (changed_) {
            changed_(*assignment.setting, platform::ToUtf8(assignment.value));
        }
    }
    return {true, ""};
}

std::string DesktopSettings::Saved(const settings::Setting& setting) const {
    return SavedByUser(setting).value_or(settings::DefaultOf(setting));
}

std::optional<std::string> DesktopSettings::SavedByUser(const settings::Setting& setting) const {
    const auto value = platform::Device::Current().registry().ReadText(
        platform::registry_root::CurrentUser, kDesktopKey, platform::FromUtf8(setting.name));
    std::string error;
    if (value && settings::CheckValue(setting, *value, error)) {
        return platform::ToUtf8(*value);
    }
    return std::nullopt;
}

Verdict DesktopSettings::Get(std::span<const std::string> names) const {
    skin::Preferences preferences;
    preferences.LoadPreferences();
    Verdict verdict{true, ""};
    for (const std::string& name : names) {
        const settings::Setting* setting = settings::FindSetting(name);
        if (!setting) {
            return {false, "unknown setting '" + name + "'"};
        }
        const bool desktop = setting->scope == settings::SettingScope::DesktopOnly;
        verdict.text += (desktop ? Saved(*setting) : settings::ValueOf(*setting, preferences)) + "\n";
    }
    return verdict;
}

std::string DesktopSettings::List() const {
    std::string list;
    for (const settings::Setting& setting : settings::AllSettings()) {
        list += std::string(setting.name) + "\t" + std::string(settings::KindName(setting.kind)) + "\t" +
                settings::AllowedValues(setting) + "\t" + settings::DefaultOf(setting) + "\t" +
                std::string(setting.title) + "\n";
    }
    return list;
}

Verdict DesktopSettings::Autotext() const {
    const std::optional<std::string> bytes =
        platform::Device::Current().files().ReadFile(skin::AutotextPath(), skin::kMaxAutotextFile);
    Verdict verdict{true, ""};
    for (const skin::AutotextEntry& entry : skin::ReadAutotext(bytes.value_or(std::string()))) {
        verdict.text +=
            platform::ToUtf8(entry.abbreviation) + "\t" + platform::ToUtf8(entry.expansion) + "\n";
    }
    return verdict;
}

Verdict DesktopSettings::SetAutotext(std::string_view lines) {
    std::vector<skin::AutotextEntry> entries;
    std::string error;
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = lines.find('\n', start);
        end = end == std::string_view::npos ? lines.size() : end;
        const std::string_view line = lines.substr(start, end - start);
        start = end + 1;
        if (line.empty()) {
            continue;
        }
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            return {false, "'" + std::string(line) + "' is not an abbreviation, a tab and its expansion"};
        }
        skin::AutotextEntry entry{platform::FromUtf8(line.substr(0, tab)),
                                  platform::FromUtf8(line.substr(tab + 1))};
        if (!skin::CanWriteAutotext(entry, error)) {
            return {false, error};
        }
        for (const skin::AutotextEntry& earlier : entries) {
            if (platform::EqualsIgnoringCase(earlier.abbreviation, entry.abbreviation)) {
                return {false,
                        "the abbreviation '" + platform::ToUtf8(entry.abbreviation) + "' is there twice"};
            }
        }
        entries.push_back(std::move(entry));
    }
    if (!platform::Device::Current().files().WriteFile(skin::AutotextPath(), skin::WriteAutotext(entries))) {
        return {false, "the autotext list cannot be written"};
    }
    return {true, ""};
}

std::string DesktopSettings::Answer(std::string_view request) {
    Verdict verdict;
    if (request.starts_with("set ")) {
        verdict = Set(request.substr(4));
    } else if (request.starts_with("get ")) {
        const std::vector<std::string> names = SplitWords(request.substr(4));
        verdict = Get(names);
    } else if (request == "list") {
        verdict = {true, List()};
    } else if (request == "autotext") {
        verdict = Autotext();
    } else if (request.starts_with("set-autotext\n")) {
        verdict = SetAutotext(request.substr(13));
    } else {
        verdict = {false, "unknown request"};
    }
    return std::string(verdict.ok ? "0" : "1") + "\n" + verdict.text;
}

Verdict DesktopSettings::ParseAnswer(std::string_view answer) {
    if (answer.size() < 2 || (answer[0] != '0' && answer[0] != '1') || answer[1] != '\n') {
        return {false, "the running keyboard gave no answer"};
    }
    return {answer[0] == '0', std::string(answer.substr(2))};
}

} // namespace desktop
