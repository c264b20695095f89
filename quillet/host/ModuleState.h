// The input method library's module-wide values, in one place: the
// preferences record, the panel state, the pressed-key index shared by every
// key panel, the module lock count of the COM server, the screen's logical pixels per inch, the
// subclassing of the soft input panel's window, and the number of the
// registered message "TelecommunicationMessage".
//
// DisplayScale and InstallFolder are shared with the skin lookups, which
// read them at every call, so they are kept by skin::Module() and reached
// from here through DisplayScale() and InstallFolder().
//
// There is one instance per loaded library. Tests put everything back with
// ResetModuleState(), which assigns a fresh state and resets the skin's
// values too.
#pragma once

#include "platform/Text.h"
#include "platform/WindowTypes.h"
#include "quillet/host/PanelState.h"
#include "skin/Preferences.h"

#include <cstdint>

namespace quillet {

// The pressed-key index while no key is held.
constexpr int32_t kNoKey = -1;

struct ModuleState {
    skin::Preferences Preferences;
    PanelState Panels;
    int32_t PressedKey = kNoKey;
    // Live InputMethod objects plus outstanding server locks. The device
    // makes every call on its one thread, so a plain count does, and the
    // whole state can be put back by assigning a fresh one.
    int32_t LockCount = 0;

    // The screen's logical pixels per inch, read once by the first InputMethod.
    bool DpiRead = false;
    int32_t LogicalDpiX = 0;
    int32_t LogicalDpiY = 0;

    // The soft input panel's window while its procedure is replaced, the
    // procedure it had, and the SIP window the replacement shows.
    platform::WindowHandle SubclassedWindow = platform::kNoWindow;
    platform::WindowProc KeptProcedure = nullptr;
    platform::WindowHandle QuilletWindow = platform::kNoWindow;
};

ModuleState& State();
void ResetModuleState();

// 1, or 2 on a high-resolution screen that is not at 96 pixels per inch.
int32_t DisplayScale();
// The installation folder as read from the registry at Select.
const platform::Text& InstallFolder();
void SetInstallFolder(platform::Text folder);

// The number of the registered message "TelecommunicationMessage" on the
// current device; the same number at every call.
uint32_t TelecommunicationMessage();
// The number of the registered message "QuilletSelectLanguage", with which
// a program of the same process (the desktop keyboard, following the
// system's layout) makes the alphabet show one of its languages.
uint32_t SelectLanguageMessage();

// Shorthands for the pressed-key index.
inline int32_t PressedKey() {
    return State().PressedKey;
}
inline void SetPressedKey(int32_t index) {
    State().PressedKey = index;
}
inline skin::Preferences& ModulePreferences() {
    return State().Preferences;
}

} // namespace quillet
