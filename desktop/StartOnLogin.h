// Whether the keyboard starts when the user logs in. The session's
// autostart entry runs `quillet-desktop --autostart` in every session; the
// keyboard then starts only where the user turned it on (off until then, as
// other on-screen keyboards are), a choice kept in the user's
// configuration folder.
#pragma once

#include <filesystem>

namespace desktop {

// $XDG_CONFIG_HOME/quillet-desktop/start-on-login (else ~/.config/...);
// empty when neither variable names a folder.
std::filesystem::path StartOnLoginFile();

bool StartsOnLogin();
// False when the choice cannot be kept.
bool SetStartOnLogin(bool on);

} // namespace desktop
