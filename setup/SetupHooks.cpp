/*
 * Does the package's own work around installing and removing the program, in entry points the
 * installer calls. After the files are copied, the installation folder is trimmed once and the
 * same text goes to the font move and the registry record, so both use one spelling of the path.
 * Failures are not passed on: the hooks return fixed answers even when a font, the registry key or
 * the folder could not be dealt with. No state is kept here between calls; the device object
 * supplies files, registry and user interface.
 */
#include "setup/SetupHooks.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/WindowManager.h"
#include "quillet/host/ClassRegistration.h"
#include "setup/FolderRemoval.h"

using platform::Device;
using platform::Text;
using platform::TextView;

namespace {

constexpr char16_t kFontFolder[] = u"\\windows\\fonts";
constexpr char16_t kSettingsKey[] = u"Software\\Norvane\\Quillet";

// A null folder gives an empty text. One trailing backslash is dropped because MoveFonts adds its
// own separator: "\Quillet\" becomes "\Quillet".
Text FolderOf(const char16_t* installFolder) {
    Text folder = installFolder != nullptr ? Text(installFolder) : Text();
    if (!folder.empty() && folder.back() == u'\\') {
        folder.pop_back();
    }
    return folder;
}

// A font is moved by a rename when \windows\fonts has none of its name
// (the installer's check of the installed files finds one cut short by a
// power loss and installs again); one that replaces an older font is
// copied. A font whose copy fails stays in the package folder, so it is
// not lost.
void MoveFonts(platform::FileSystem& files, const Text& folder) {
    for (const platform::FileEntry& entry : files.FindFiles(folder + u"\\*.ttf")) {
        if (entry.attributes & platform::file_attribute::Directory) {
            continue;
        }
        // Reached only when a font was found, so a package without fonts does not ask for the
        // folder.
        files.CreateDirectory(kFontFolder);
        Text source = folder + u"\\" + entry.name;
        Text target = Text(kFontFolder) + u"\\" + entry.name;
        // The rename is tried only for a new name; if it fails, the copy below gets its turn. The
        // source is deleted only after a successful copy.
        if (!files.Exists(target) && files.MoveFile(source, target)) {
            continue;
        }
        if (files.CopyFile(source, target, false)) {
            files.DeleteFile(source);
        }
    }
}

// If the key cannot be created, nothing is recorded and the installation goes on. The value's size
// is in bytes: the 22 characters of "\Program Files\Quillet" give 44.
void RecordInstallPath(platform::Registry& registry, const Text& folder) {
    platform::RegistryKey key = 0;
    if (registry.CreateKey(platform::registry_root::CurrentUser, kSettingsKey, &key) !=
        platform::RegistryResult::Success) {
        return;
    }
    // Written without its terminating zero; the readers read it into a
    // zeroed buffer.
    registry.SetValue(key, u"install_path", platform::registry_type::String, folder.data(),
                      static_cast<uint32_t>(folder.size() * sizeof(char16_t)));
    registry.CloseKey(key);
}

void OfferButtonMapping(Device& device) {
    int32_t answer = device.boxes().Show(device.windows().GetForegroundWindow(),
                                         u"Do you want to map Quillet to a hardware button?", u"Installation",
                                         platform::box_type::YesNo | platform::box_type::IconInformation);
    if (answer == platform::box_answer::Yes) {
        device.shell().Execute(u"\\windows\\ctlpnl.exe", u"cplmain.cpl,12", 0);
    }
}

} // namespace

extern "C" int32_t Install_Init(platform::WindowHandle, int32_t, int32_t, const char16_t*) {
    return kSetupContinue;
}

extern "C" int32_t Install_Exit(platform::WindowHandle, const char16_t* installFolder, uint16_t, uint16_t,
                                uint16_t, uint16_t, uint16_t) {
    Device& device = Device::Current();
    quillet::RegisterInputMethodClass(device.registry());
    Text folder = FolderOf(installFolder);
    MoveFonts(device.files(), folder);
    RecordInstallPath(device.registry(), folder);
    // Asked last, so registration, fonts and path are already dealt with when the user answers.
    OfferButtonMapping(device);
    return kSetupDone;
}

extern "C" int32_t Uninstall_Init(platform::WindowHandle, const char16_t* installFolder) {
    Device& device = Device::Current();
    // The registration goes first and does not depend on the removal, whose result is ignored. A
    // null folder is passed on as an empty path, which the removal refuses.
    quillet::UnregisterInputMethodClass(device.registry());
    setup::RemoveInstallFolder(device.files(),
                               installFolder != nullptr ? TextView(installFolder) : TextView());
    return kSetupContinue;
}

extern "C" int32_t Uninstall_Exit(platform::WindowHandle) {
    return kSetupDone;
}

extern "C" platform::HRESULT DllRegisterServer() {
    return platform::S_OK;
}

extern "C" platform::HRESULT DllGetClassObject(const platform::Guid&, const platform::Guid&, void** object) {
    // COM callers expect a null object whenever the call fails.
    if (object != nullptr) {
        *object = nullptr;
    }
    return platform::CLASS_E_CLASSNOTAVAILABLE;
}

// DllGetClassObject hands out no object that could keep the library loaded.
extern "C" platform::HRESULT DllCanUnloadNow() {
    return platform::S_OK;
}
