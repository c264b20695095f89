/*
 * Runs quillet-desktop as a child process and turns its exit code and printed text into values for
 * the settings window. List, Get and Set each build an argument list and hand it to Run, which
 * waits for the child to end. List and Get then cut the output into fields or lines and answer
 * with an empty list on failure, while Set leaves the result to its caller.
 */
#include "desktop/settingswindow/KeyboardCommand.h"

#include <glib.h>
#include <memory>
#include <sstream>

namespace settings_window {

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) {
        parts.push_back(part);
    }
    // getline gives no empty part after a closing separator, so it is added here: "a\tb\t" makes
    // "a", "b" and "". Without it a setting whose last field is empty would fall short of five
    // fields and be dropped.
    if (!text.empty() && text.back() == separator) {
        parts.emplace_back();
    }
    return parts;
}

} // namespace

std::vector<ListedSetting> ParseSettingList(const std::string& text) {
    std::vector<ListedSetting> settings;
    for (const std::string& line : Split(text, '\n')) {
        std::vector<std::string> fields = Split(line, '\t');
        if (fields.size() != 5) {
            continue;
        }
        ListedSetting setting{fields[0], fields[1], {}, fields[3], fields[4]};
        // "1..20" becomes the two ends "1" and "20", and "a|b" the choices "a" and "b". A font's
        // field is left unsplit and its `allowed` empty.
        if (const size_t dots = fields[2].find(".."); setting.kind == "number" && dots != std::string::npos) {
            setting.allowed = {fields[2].substr(0, dots), fields[2].substr(dots + 2)};
        } else if (setting.kind != "font") {
            setting.allowed = Split(fields[2], '|');
        }
        settings.push_back(std::move(setting));
    }
    return settings;
}

KeyboardCommand::KeyboardCommand(std::string program, std::string root)
    : program_(std::move(program)), root_(std::move(root)) {}

CommandResult KeyboardCommand::Run(std::vector<std::string> arguments) const {
    std::vector<std::string> words{program_};
    if (!root_.empty()) {
        // Must come before the arguments: after --set or --get it would be read as a setting or a
        // name.
        words.insert(words.end(), {"--root", root_});
    }
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        // The pointers lead into the strings of `words`, which must not change or go away until
        // the child has been started.
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    CommandResult result;
    gchar* output = nullptr;
    gchar* error = nullptr;
    gint status = 0;
    GError* failure = nullptr;
    if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &output, &error,
                      &status, &failure)) {
        result.error = failure ? failure->message : "quillet-desktop cannot be started";
        g_clear_error(&failure);
        return result;
    }
    // A child that ended by itself gives its own code; one stopped by a signal gives -1, the same
    // as one that did not start.
    result.exitCode =
        g_spawn_check_wait_status(status, nullptr) ? 0 : (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    result.output = output ? output : "";
    result.error = error ? error : "";
    g_free(output);
    g_free(error);
    // Only the reason: the last line, without the program's name.
    while (!result.error.empty() && result.error.back() == '\n') {
        result.error.pop_back();
    }
    // The closing newlines had to go first, or this would find the last of them and erase the
    // whole text.
    if (const size_t line = result.error.rfind('\n'); line != std::string::npos) {
        result.error.erase(0, line + 1);
    }
    constexpr std::string_view kPrefix = "quillet-desktop: ";
    if (result.error.starts_with(kPrefix)) {
        result.error.erase(0, kPrefix.size());
    }
    return result;
}

std::vector<ListedSetting> KeyboardCommand::List() const {
    const CommandResult result = Run({"--list-settings"});
    return result.exitCode == 0 ? ParseSettingList(result.output) : std::vector<ListedSetting>{};
}

std::vector<std::string> KeyboardCommand::Get(const std::vector<std::string>& names) const {
    std::vector<std::string> arguments{"--get"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    const CommandResult result = Run(arguments);
    if (result.exitCode != 0) {
        return {};
    }
    std::vector<std::string> values = Split(result.output, '\n');
    // Each value ends with a newline, so "1\n0\n" splits into "1", "0" and an empty part that is
    // no value.
    if (!values.empty() && values.back().empty()) {
        values.pop_back();
    }
    // Values are matched to names by position, so a differing count makes the whole answer useless
    // and it is dropped.
    return values.size() == names.size() ? values : std::vector<std::string>{};
}

CommandResult KeyboardCommand::Set(const std::vector<std::string>& assignments) const {
    std::vector<std::string> arguments{"--set"};
    arguments.insert(arguments.end(), assignments.begin(), assignments.end());
    return Run(arguments);
}

} // namespace settings_window
