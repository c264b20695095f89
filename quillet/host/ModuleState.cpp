#include "quillet/host/ModuleState.h"

#include "platform/Device.h"
#include "platform/WindowManager.h"
#include "skin/ModuleValues.h"

namespace quillet {

ModuleState& State() {
    static ModuleState state;
    return state;
}

void ResetModuleState() {
    ModuleState& state = State();
    state.Preferences = skin::Preferences{};
    state.Panels = PanelState{};
    state.PressedKey = kNoKey;
    state.LockCount = 0;
    state.DpiRead = false;
    state.LogicalDpiX = 0;
    state.LogicalDpiY = 0;
    state.SubclassedWindow = platform::kNoWindow;
    state.KeptProcedure = nullptr;
    state.QuilletWindow = platform::kNoWindow;
    skin::ResetModuleValues();
}

int32_t DisplayScale() {
    return skin::Module().DisplayScale;
}

const platform::Text& InstallFolder() {
    return skin::Module().InstallFolder;
}

uint32_t TelecommunicationMessage() {
    return platform::Device::Current().windows().RegisterMessage(u"TelecommunicationMessage");
}

void SetInstallFolder(platform::Text folder) {
    skin::Module().InstallFolder = std::move(folder);
}

} // namespace quillet
