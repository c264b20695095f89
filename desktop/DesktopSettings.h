// The desktop keyboard's answers about its settings, over one device: a
// `set` line is checked whole against the list of settings and then kept
// (the preferences record's settings in the preferences file, which the
// keyboard reloads; the desktop's own in the device's registry), a `get`
// gives current values, `List` the whole list. The running keyboard answers
// its settings socket with it; `--set` and `--get` use it straight on the
// device's files when no keyboard runs.
#pragma once

#include "device/settings/SettingList.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace desktop {

struct Verdict {
    bool ok = false;
    // The values asked for, one a line, or the reason of a refusal.
    std::string text;
};

class DesktopSettings {
  public:
    // Told every desktop setting that a `set` kept, with its value.
    using Changed = std::function<void(const settings::Setting&, std::string_view value)>;

    // Uses the current device's installation.
    DesktopSettings();

    void SetChanged(Changed changed) { changed_ = std::move(changed); }

    // NAME=VALUE settings, as the settings program takes them.
    Verdict Set(std::string_view line);
    // The values of the named settings, one a line.
    Verdict Get(std::span<const std::string> names) const;
    // One line a setting: name, type, allowed values, default and title,
    // separated by tabs.
    std::string List() const;
    // The saved value of a desktop setting, its default when none is saved.
    std::string Saved(const settings::Setting& setting) const;
    // The value the user saved for a desktop setting; none when none is.
    std::optional<std::string> SavedByUser(const settings::Setting& setting) const;

    // The autotext list, one entry a line: the abbreviation, a tab and the
    // expansion.
    Verdict Autotext() const;
    // Replaces the autotext list with such lines, checked whole first.
    Verdict SetAutotext(std::string_view lines);

    // A request of the settings socket ("set LINE", "get NAME...", "list",
    // "autotext", or "set-autotext" and a line feed before the lines) and its
    // answer: "0" or "1" (refused), a line feed, then the verdict's text.
    std::string Answer(std::string_view request);
    static Verdict ParseAnswer(std::string_view answer);

  private:
    Changed changed_;
};

} // namespace desktop
