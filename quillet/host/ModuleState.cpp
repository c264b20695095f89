/*
 * Holds the library's one ModuleState in a function-local static, built at the first State() call,
 * and asks the current device for each registered message number by name at every call.
 */
#include "quillet/host/ModuleState.h"

#include "platform/Device.h"
#include "platform/WindowManager.h"
#include "skin/ModuleValues.h"

namespace quillet {

ModuleState& State() {
    static ModuleState state;
    return state;
}

// State() keeps returning the same object, so references to it stay valid while its contents
// change.
void ResetModuleState() {
    State() = ModuleState{};
    ResetKeyboardContext();
    skin::ResetModuleValues();
}

const platform::Text& InstallFolder() {
    return skin::Module().InstallFolder;
}

uint32_t TelecommunicationMessage() {
    return platform::Device::Current().windows().RegisterMessage(u"TelecommunicationMessage");
}

uint32_t SelectLanguageMessage() {
    return platform::Device::Current().windows().RegisterMessage(u"QuilletSelectLanguage");
}

uint32_t ShownLanguageMessage() {
    return platform::Device::Current().windows().RegisterMessage(u"QuilletShownLanguage");
}

void SetInstallFolder(platform::Text folder) {
    skin::Module().InstallFolder = std::move(folder);
}

} // namespace quillet
