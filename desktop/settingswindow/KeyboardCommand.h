// How the settings window speaks to the keyboard: through quillet-desktop's
// own settings options (--list-settings, --get, --set, --preview), run
// beside the window's program, so the list of settings, its checks and the
// way to the running keyboard stay in one place.
#pragma once

#include <string>
#include <vector>

namespace settings_window {

struct CommandResult {
    int exitCode = -1;
    std::string output; // standard output
    std::string error;  // standard error, with its "quillet-desktop: " dropped
};

// One line of --list-settings.
struct ListedSetting {
    std::string name;
    std::string kind;
    std::vector<std::string> allowed; // the values, or the range's two ends for a number
    std::string defaultValue;
    std::string title;
};

// The lines of --list-settings; lines that are not five fields are left out.
std::vector<ListedSetting> ParseSettingList(const std::string& text);

class KeyboardCommand {
  public:
    // `program` is quillet-desktop; `root` (may be empty) its --root.
    KeyboardCommand(std::string program, std::string root);

    CommandResult Run(std::vector<std::string> arguments) const;
    std::vector<ListedSetting> List() const;
    // The values of the names, in order; empty when --get fails.
    std::vector<std::string> Get(const std::vector<std::string>& names) const;
    // NAME=VALUE settings; the refusal's reason in the result.
    CommandResult Set(const std::vector<std::string>& assignments) const;

  private:
    std::string program_;
    std::string root_;
};

} // namespace settings_window
