// The installer hook library. The device's cabinet installer loads it by
// name and calls these entry points (C linkage) around installing and
// removing the package:
//
//   Install_Init    before the files are copied: nothing to do.
//   Install_Exit    after: registers the input method's COM class, moves the
//                   package's *.ttf fonts into "\windows\fonts", records the
//                   installation folder as "install_path" of the key
//                   HKEY_CURRENT_USER\Software\Norvane\Quillet, and offers
//                   to open the control panel's button page.
//   Uninstall_Init  before removal: deletes the class registration and the
//                   installation folder with everything in it.
//   Uninstall_Exit  after removal: nothing to do.
//
// Every hook answers kSetupContinue (Init hooks) or kSetupDone (Exit hooks).
// The folder removal deletes only inside the folder it is given and refuses
// a folder that is empty, the device root, "\windows" or below it, written
// with "." or ".." parts, or reached through a link.
//
// Like every COM-capable library on the device it also has the three server
// entry points; it has no classes of its own.
#pragma once

#include "platform/Com.h"
#include "platform/WindowTypes.h"

#include <cstdint>

// Answers of the hooks, as the installer reads them.
constexpr int32_t kSetupContinue = 0; // Install_Init, Uninstall_Init: go on
constexpr int32_t kSetupDone = 0;     // Install_Exit, Uninstall_Exit

extern "C" {
int32_t Install_Init(platform::WindowHandle installer, int32_t firstCall, int32_t previouslyInstalled,
                     const char16_t* installFolder);
int32_t Install_Exit(platform::WindowHandle installer, const char16_t* installFolder, uint16_t failedFolders,
                     uint16_t failedFiles, uint16_t failedRegistryKeys, uint16_t failedRegistryValues,
                     uint16_t failedShortcuts);
int32_t Uninstall_Init(platform::WindowHandle installer, const char16_t* installFolder);
int32_t Uninstall_Exit(platform::WindowHandle installer);

// Every server library exports these C names, the host's among them
// (quillet/host/ServerExports.h); a test that includes both sees both.
// NOLINTBEGIN(readability-redundant-declaration)
platform::HRESULT DllRegisterServer();
platform::HRESULT DllGetClassObject(const platform::Guid& classId, const platform::Guid& interfaceId,
                                    void** object);
platform::HRESULT DllCanUnloadNow();
// NOLINTEND(readability-redundant-declaration)
}

using InstallInitEntry = int32_t (*)(platform::WindowHandle, int32_t, int32_t, const char16_t*);
using InstallExitEntry = int32_t (*)(platform::WindowHandle, const char16_t*, uint16_t, uint16_t, uint16_t,
                                     uint16_t, uint16_t);
using UninstallInitEntry = int32_t (*)(platform::WindowHandle, const char16_t*);
using UninstallExitEntry = int32_t (*)(platform::WindowHandle);
