// The input method library's module-wide values at the host level, in one
// place: the panel state, the module lock count of the COM server, the
// screen's logical pixels per inch, the subclassing of the soft input
// panel's window, and the number of the registered message
// "TelecommunicationMessage". What the key panels share (preferences,
// pressed key, display scale) is the keyboard level's KeyboardContext below
// it; the host hands each function panel its own record of PanelState.
//
// InstallFolder is shared with the skin lookups, which read it at every
// call, so it is kept by skin::Module() and reached from here.
//
// There is one instance per loaded library. Tests put everything back with
// ResetModuleState(), which assigns a fresh state and resets the keyboard
// context and the skin's values too.
#pragma once

#include "platform/Text.h"
#include "platform/WindowTypes.h"
#include "quillet/host/PanelState.h"
#include "quillet/keyboard/KeyboardContext.h"

#include <cstdint>

namespace quillet {

struct ModuleState {
    PanelState Panels;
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
// The number of the registered message "QuilletShownLanguage", with which
// a program of the same process (the desktop keyboard's word suggestions)
// asks which language the alphabet shows: its name is copied into the
// buffer lParam points at, wParam characters at most, and the name's
// length is the answer (0 when none is shown).
uint32_t ShownLanguageMessage();

} // namespace quillet
