/*
 * Starts device programs in two steps: Execute checks and loads a program at once, and a posted
 * task calls its entry point later. While an entry point runs, starting_ points to its program,
 * and RunModal can give that program one dialog. If the dialog is still open when the entry point
 * returns, the program waits in programs_ until DialogGone has it ended. Both ways lead through
 * EndProgram, which stores the exit code and frees the module. The other calls keep small states
 * of their own, such as bar visibility and the wait cursor count.
 */
#include "platform/Shell.h"

#include "platform/Device.h"
#include "platform/Dialog.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/Messages.h"
#include "platform/ModuleLoader.h"
#include "platform/WindowManager.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr size_t kMaxProgramLength = 260;

} // namespace

Shell::Shell(Device& device) : device_(device) {}

// Defined here because deleting the programs' dialogs needs the full Dialog type, which the header
// does not include.
Shell::~Shell() = default;

bool Shell::Execute(TextView program, TextView parameters, uint32_t mask) {
    // Recorded before the checks, so that a refused call leaves a record too, with `started`
    // false. Oversized texts are cut to their limits here.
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
    // The module is loaded from here on, so each failing path below has to free it.
    auto entry = reinterpret_cast<ProgramEntry>(modules.Symbol(module, kEntryPointName));
    if (!entry) {
        modules.Free(module);
        return false;
    }
    // The task runs after this call has returned, when the caller's views may no longer be valid,
    // so it gets its own copies.
    Text commandLine(parameters);
    Text path(program);
    bool posted = device_.loop().PostTask([this, record, module, entry, commandLine, path]() {
        auto running = std::make_unique<RunningProgram>();
        running->record = record;
        running->module = module;
        running->path = path;
        if (startListener_) {
            startListener_(path, record);
        }
        // If the entry point runs the event loop itself, another program can start inside it; the
        // outer one is put back afterwards.
        RunningProgram* outer = starting_;
        starting_ = running.get();
        running->exitCode = entry(commandLine.c_str());
        starting_ = outer;
        // An open dialog still needs the module's code, so the program is kept. With no dialog, or
        // one that ended during the entry point, it ends at once.
        if (running->dialog && !running->dialog->Ended()) {
            programs_.push_back(std::move(running));
            return;
        }
        EndProgram(std::move(running));
    });
    if (!posted) {
        modules.Free(module);
        return false;
    }
    executions_.Find(record)->started = true;
    return true;
}

// The dialog is deleted before the module is freed, as its code may lie in that module. The record
// may be gone by now, for example after ClearRecords, and then the exit code is dropped.
void Shell::EndProgram(std::unique_ptr<RunningProgram> program) {
    program->dialog.reset();
    if (ExecuteRecord* record = executions_.Find(program->record)) {
        record->exitCode = program->exitCode;
    }
    device_.modules().Free(program->module);
}

bool Shell::RunModal(std::unique_ptr<Dialog> dialog, TextView caption, const Rect& rect) {
    if (!dialog || !starting_ || starting_->dialog) {
        return false;
    }
    // Created hidden, so that the program in front stays in front while the
    // dialog initialises; shown after.
    if (!dialog->Create(caption, style::Popup, rect, kNoWindow, 0)) {
        return false;
    }
    Dialog* shown = dialog.get();
    // Handed over before OnInitDialog, so that the program owns the dialog even if it closes
    // there. DialogGone then finds nothing in programs_ and leaves the deletion to the end of the
    // entry point.
    starting_->dialog = std::move(dialog);
    bool focusDialog = shown->OnInitDialog();
    // OnInitDialog may have closed the window, and showing it may too, hence a check before each
    // step.
    if (shown->Exists()) {
        device_.windows().Show(shown->Handle(), show::Show);
    }
    if (focusDialog && shown->Exists()) {
        // As the dialog manager does: the first control, else the dialog.
        std::vector<WindowHandle> controls = device_.windows().GetChildren(shown->Handle());
        device_.windows().SetFocus(controls.empty() ? shown->Handle() : controls.front());
    }
    return true;
}

void Shell::DialogGone(Dialog* dialog) {
    // The handle leaves the full-screen list in every case, also while the entry point still runs.
    fullScreenDialogs_.erase(
        std::remove(fullScreenDialogs_.begin(), fullScreenDialogs_.end(), dialog->Handle()),
        fullScreenDialogs_.end());
    auto it = std::find_if(programs_.begin(), programs_.end(),
                           [dialog](const auto& program) { return program->dialog.get() == dialog; });
    if (it == programs_.end()) {
        return; // still in its entry point, which ends it on return
    }
    // The dialog is still in its own handler: it is deleted, and its
    // module freed, once that has returned.
    device_.loop().PostTask([this, dialog]() {
        // Searched anew, because programs_ may have changed since the task was posted. If two
        // tasks were posted for one dialog, the second finds nothing.
        auto found = std::find_if(programs_.begin(), programs_.end(),
                                  [dialog](const auto& program) { return program->dialog.get() == dialog; });
        if (found == programs_.end()) {
            return;
        }
        // Taken out of the list first, so that programs_ no longer shows this program while its
        // dialog is being deleted.
        std::unique_ptr<RunningProgram> program = std::move(*found);
        programs_.erase(found);
        EndProgram(std::move(program));
    });
}

Text Shell::RunningProgramPath() const {
    return starting_ ? starting_->path : Text();
}

bool Shell::InitDialog(WindowHandle dialog, uint32_t mask, uint32_t flags) {
    if (mask != dialog_init::MaskFlags || flags != dialog_init::FullScreenNoMenuBar ||
        !device_.windows().Exists(dialog) || device_.windows().GetParent(dialog) != kNoWindow) {
        return false;
    }
    // A repeated call succeeds without adding the handle twice.
    if (!IsFullScreenDialog(dialog)) {
        fullScreenDialogs_.push_back(dialog);
    }
    return true;
}

bool Shell::IsFullScreenDialog(WindowHandle dialog) const {
    return std::find(fullScreenDialogs_.begin(), fullScreenDialogs_.end(), dialog) !=
           fullScreenDialogs_.end();
}

WindowHandle Shell::FindMenuBar(WindowHandle) const {
    return kNoWindow;
}

// A removal with nothing shown is ignored, so the count never drops below zero: show, remove,
// remove, show ends at 1.
void Shell::ShowWaitCursor(bool shown) {
    if (shown) {
        ++waitCursorCount_;
    } else if (waitCursorCount_ > 0) {
        --waitCursorCount_;
    }
}

void Shell::RegisterProgram(TextView devicePath, ProgramEntry entry) {
    if (!entry) {
        return;
    }
    // Uses the same symbol name that Execute looks up, so both kinds of program start the same
    // way.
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
    // Without `create` the path is returned whether or not the folder exists.
    if (create && !device_.files().CreateDirectory(path)) {
        return std::nullopt;
    }
    return path;
}

bool Shell::SipInfo(uint32_t action, uint32_t parameter, void* data, uint32_t flags) {
    SipCallRecord call{action, std::nullopt, false};
    if (action == sip_action::SetCurrentInputMethod && data) {
        Guid inputMethod;
        // Copied as bytes, so `data` need not be aligned for a Guid.
        std::memcpy(&inputMethod, data, sizeof inputMethod);
        call.inputMethod = inputMethod;
        call.result = sipHandler_ && sipHandler_(*call.inputMethod);
    }
    // Refused and unsupported calls are recorded as well, with a false result.
    sipCalls_.push_back(call);
    return call.result;
}

bool Shell::FullScreen(WindowHandle window, uint32_t flags) {
    using namespace full_screen;
    constexpr uint32_t kKnown =
        ShowTaskBar | HideTaskBar | ShowSipButton | HideSipButton | ShowStartIcon | HideStartIcon;
    auto both = [flags](uint32_t show, uint32_t hide) { return (flags & show) && (flags & hide); };
    // Everything is checked before anything changes, so a refused call leaves all three states
    // alone. For example, 0x3 asks to show and hide the task bar and fails, while 0x6 hides it,
    // shows the SIP button and leaves the start icon as it was.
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
    // Called once all three states are set, so the listener sees the final result.
    if (fullScreenListener_) {
        fullScreenListener_();
    }
    return true;
}

} // namespace platform
