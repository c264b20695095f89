// quillet-settings' window: one control for each setting of the desktop
// keyboard, built from the keyboard's own list of settings (a switch, a
// number, a choice, the skins with a picture of the panel in each, the
// languages in the user's order with a search), on pages by subject. Every
// change goes to the keyboard at once with --set (the running keyboard
// applies it and it is saved); a refused one is said at the bottom of the
// window and the control shows the value in force again. "Reset to
// defaults" sets every setting to its default.
//
// Each control's accessible name is its setting's title ("Key sound",
// "Skin", "Repeat delay"), so screen readers say it and tests find it.
#pragma once

#include "desktop/settingswindow/KeyboardCommand.h"

#include <functional>
#include <gtk/gtk.h>
#include <map>
#include <string>
#include <vector>

namespace settings_window {

class SettingsWindow {
  public:
    // `previews` is a folder for the skins' pictures.
    SettingsWindow(const KeyboardCommand& keyboard, std::string previews);
    SettingsWindow(const SettingsWindow&) = delete;
    SettingsWindow& operator=(const SettingsWindow&) = delete;
    ~SettingsWindow() = default;

    GtkWidget* window() const { return window_; }

  private:
    GtkWidget* MakeControl(const ListedSetting& setting);
    GtkWidget* MakeSwitch(const ListedSetting& setting);
    GtkWidget* MakeNumber(const ListedSetting& setting);
    GtkWidget* MakeChoice(const ListedSetting& setting);
    GtkWidget* MakeFont(const ListedSetting& setting);
    GtkWidget* MakeSkins(const ListedSetting& setting);
    GtkWidget* MakeLanguages(const ListedSetting& setting);
    void ShowLanguages();
    void ApplyLanguages();
    // The autotext list's editor: a dialog with the abbreviations and their
    // expansions, saved whole.
    GtkWidget* MakeAutotextButton();
    void EditAutotext();

    // Sends NAME=VALUE; on a refusal says why and shows the values in force.
    void Apply(const std::string& name, const std::string& value);
    // Shows the keyboard's current values in every control.
    void Reload();
    void ResetToDefaults();
    void Say(const std::string& message);

    const KeyboardCommand& keyboard_;
    std::string previews_;
    std::vector<ListedSetting> settings_;
    // Puts a value into its control without sending it back.
    std::map<std::string, std::function<void(const std::string&)>> show_;
    bool showing_ = false;

    GtkWidget* window_ = nullptr;
    GtkWidget* status_ = nullptr;
    // The languages: every installed one, the chosen ones first in order.
    GtkWidget* languageList_ = nullptr;
    GtkWidget* languageSearch_ = nullptr;
    std::vector<std::string> installedLanguages_;
    std::vector<std::string> chosenLanguages_;
};

} // namespace settings_window
