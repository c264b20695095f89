#include "platform/Shell.h"

#include "platform/Device.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/ModuleLoader.h"
#include "platform/WindowManager.h"

#include <cstring>

namespace platform {

namespace {

constexpr size_t kMaxProgramLength = 260;

} // namespace

Shell::Shell(Device& device) : device_(device) {}

bool Shell::Execute(TextView program, TextView parameters, uint32_t mask) {
    size_t record =
        executions_.push_back({Text(program.substr(0, kMaxProgramLength)),
                               Text(parameters.substr(0, kMaxParametersLength)), mask, false, std::nullopt});
    if (program.empty() || program.size() > kMaxProgramLength || parameters.size() > kMaxParametersLength) {
        return false;
    }
    ModuleLoader& modules = device_.modules();
    if (!modules.IsBuiltIn(program) && !device_.files().Exists(program)) {
        return false;
    }
    ModuleHandle module = modules.Load(program);
    if (module == 0) {
        return false;
    }
    auto entry = reinterpret_cast<ProgramEntry>(modules.Symbol(module, kEntryPointName));
    if (!entry) {
        modules.Free(module);
        return false;
    }
    Text commandLine(parameters);
    bool posted = device_.loop().PostTask([this, record, module, entry, commandLine]() {
        int32_t exitCode = entry(commandLine.c_str());
        if (ExecuteRecord* entry = executions_.Find(record)) {
            entry->exitCode = exitCode;
        }
        device_.modules().Free(module);
    });
    if (!posted) {
        modules.Free(module);
        return false;
    }
    executions_.Find(record)->started = true;
    return true;
}

void Shell::RegisterProgram(TextView devicePath, ProgramEntry entry) {
    if (!entry) {
        return;
    }
    device_.modules().RegisterBuiltIn(devicePath, {{kEntryPointName, reinterpret_cast<void*>(entry)}});
}

std::optional<Text> Shell::SpecialFolderPath(SpecialFolder folder, bool create) {
    Text path;
    switch (folder) {
    case SpecialFolder::StartUp:
        path = u"\\Windows\\StartUp";
        break;
    case SpecialFolder::Windows:
        path = u"\\Windows";
        break;
    case SpecialFolder::MyDocuments:
        path = u"\\My Documents";
        break;
    default:
        return std::nullopt;
    }
    if (create && !device_.files().CreateDirectory(path)) {
        return std::nullopt;
    }
    return path;
}

bool Shell::SipInfo(uint32_t action, uint32_t parameter, void* data, uint32_t flags) {
    SipCallRecord call{action, std::nullopt, false};
    if (action == sip_action::SetCurrentInputMethod && data) {
        Guid inputMethod;
        std::memcpy(&inputMethod, data, sizeof inputMethod);
        call.inputMethod = inputMethod;
        call.result = sipHandler_ && sipHandler_(*call.inputMethod);
    }
    sipCalls_.push_back(call);
    return call.result;
}

bool Shell::FullScreen(WindowHandle window, uint32_t flags) {
    using namespace full_screen;
    constexpr uint32_t kKnown =
        ShowTaskBar | HideTaskBar | ShowSipButton | HideSipButton | ShowStartIcon | HideStartIcon;
    auto both = [flags](uint32_t show, uint32_t hide) { return (flags & show) && (flags & hide); };
    if ((flags & ~kKnown) || both(ShowTaskBar, HideTaskBar) || both(ShowSipButton, HideSipButton) ||
        both(ShowStartIcon, HideStartIcon) || !device_.windows().Exists(window)) {
        return false;
    }
    auto apply = [flags](bool& visible, uint32_t show, uint32_t hide) {
        if (flags & show) {
            visible = true;
        } else if (flags & hide) {
            visible = false;
        }
    };
    apply(taskBarVisible_, ShowTaskBar, HideTaskBar);
    apply(sipButtonVisible_, ShowSipButton, HideSipButton);
    apply(startIconVisible_, ShowStartIcon, HideStartIcon);
    return true;
}

} // namespace platform
