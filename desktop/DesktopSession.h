// quillet-desktop's running keyboard: one device with the installed package,
// its soft input panel shown in a docked X11 window, and what the input
// method sends typed into the focused X11 program through XTest.
#pragma once

#include "desktop/Backend.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct DesktopOptions {
    std::filesystem::path root; // the device's files
    std::filesystem::path buildDir;
    std::filesystem::path dataDir;
    std::filesystem::path packageList;
    double scale = 0; // 0: fit the screen's width
    bool vga = false; // the high-resolution panel (480 x 160)
    Edge edge = Edge::Bottom;
    // --auto-show / --no-auto-show: over the AutoShow setting.
    std::optional<bool> autoShow;
    std::string settings;           // NAME=VALUE settings to hand to a running keyboard
    std::vector<std::string> names; // the settings --get prints
    enum class Desktop { Chosen, X11, Wayland };
    // Chosen: Wayland where WAYLAND_DISPLAY names a compositor, else X11.
    Desktop desktop = Desktop::Chosen;
};

// Runs until the window is closed or the process is told to stop. Where a
// keyboard runs already, shows or hides that one instead. Returns the
// process exit code: 0, 1 when the device cannot start, 3 with no display.
int RunDesktop(const DesktopOptions& options);

// Ends the running keyboard. Returns the exit code: 0, 1 when none runs,
// 3 with no display.
int QuitRunningKeyboard(const DesktopOptions& options);

// Applies NAME=VALUE settings: through the running keyboard when there is
// one on the display (it checks them, keeps them and reloads), else
// straight to the device's files. Returns the exit code: 0, or 1 when the
// settings are refused (the reason on stderr).
int ApplyDesktopSettings(const DesktopOptions& options);
// Prints the values of `names`, one a line: the running keyboard's, else
// the saved ones. 0, or 1 for an unknown name.
int PrintDesktopSettings(const DesktopOptions& options);
// Prints every setting, one a line: name, type, allowed values, default
// and title, separated by tabs.
int ListDesktopSettings(const DesktopOptions& options);
// Prints the autotext list, one entry a line (abbreviation, tab,
// expansion); with a `replacement` file ("-" for standard input), replaces
// it with such lines instead. 0, or 1 with the reason on stderr.
int DesktopAutotext(const DesktopOptions& options, const std::string& replacement);
// Writes a picture of the panel in the skin to a PNG file, drawn by a
// device of its own with the package freshly installed in a temporary
// folder (the settings window shows one for each skin). 0, or 1 with the
// reason on stderr.
int WriteSkinPreview(const DesktopOptions& options, const std::string& skinName,
                     const std::filesystem::path& file);

// Deletes the words the user's keyboard learned, and makes a running
// keyboard forget them. 0, or 1 with the reason on stderr.
int ForgetLearnedWords();

// Prints the languages the device has, one name a line, as the settings'
// Languages list takes them; installs the package first when the device
// has none. Returns the exit code: 0, or 1 when nothing can be installed.
int ListDesktopLanguages(const DesktopOptions& options);

} // namespace desktop
