/*
 * Keeps a yes-or-no choice as the presence of a file: StartsOnLogin looks for it, SetStartOnLogin
 * creates or removes it, and its text is for people to read.
 */
#include "desktop/StartOnLogin.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace desktop {

std::filesystem::path StartOnLoginFile() {
    std::filesystem::path base;
    // A variable set to nothing counts as unset.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".config";
    } else {
        return {};
    }
    return base / "quillet-desktop" / "start-on-login";
}

bool StartsOnLogin() {
    const std::filesystem::path file = StartOnLoginFile();
    std::error_code error;
    return !file.empty() && std::filesystem::is_regular_file(file, error);
}

bool SetStartOnLogin(bool on) {
    const std::filesystem::path file = StartOnLoginFile();
    if (file.empty()) {
        return false;
    }
    std::error_code error;
    if (!on) {
        std::filesystem::remove(file, error);
        // Removing a file that is not there is no error, so turning it off twice succeeds.
        return !error;
    }
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::trunc);
    out << "The desktop keyboard starts when this user logs in (quillet-desktop --start-on-login no ends "
           "it).\n";
    // A file that could not be opened or written shows up here, including when its folder could
    // not be made.
    return static_cast<bool>(out.flush());
}

} // namespace desktop
