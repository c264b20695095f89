// The device shell: starting programs, the special folders, the soft input
// panel's information call and the full-screen calls.
//
// A device program is a module (see ModuleLoader) with the C entry point
//   extern "C" int DeviceProgramMain(const char16_t* commandLine);
// Execute checks that the program exists, loads and has that entry point,
// and posts its start to the event loop, so the program runs after the
// current handler returns; the module is freed when the entry point returns.
// Every Execute is recorded with its result, and with the exit code once
// the program has run.
#pragma once

#include "platform/Com.h"
#include "platform/Forward.h"
#include "platform/Geometry.h"
#include "platform/ModuleLoader.h"
#include "platform/RecentRecords.h"
#include "platform/Text.h"
#include "platform/WindowTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Execute masks that callers pass; starting never waits and never shows UI
// of its own, so both are recorded and need nothing more.
namespace execute_mask {
constexpr uint32_t NoCloseProcess = 0x40;
constexpr uint32_t FlagNoUi = 0x400;
} // namespace execute_mask

// Flags of FullScreen.
namespace full_screen {
constexpr uint32_t ShowTaskBar = 0x1;
constexpr uint32_t HideTaskBar = 0x2;
constexpr uint32_t ShowSipButton = 0x4;
constexpr uint32_t HideSipButton = 0x8;
constexpr uint32_t ShowStartIcon = 0x10;
constexpr uint32_t HideStartIcon = 0x20;
} // namespace full_screen

// Dialog initialisation: which fields are given, and the one way of
// showing a dialog that the shell supports, full screen without a menu bar.
namespace dialog_init {
constexpr uint32_t MaskFlags = 0x1;
constexpr uint32_t FullScreenNoMenuBar = 0x10;
} // namespace dialog_init

// Actions of SipInfo.
namespace sip_action {
// Makes the input method whose class identifier `data` points to the
// current one.
constexpr uint32_t SetCurrentInputMethod = 226;
} // namespace sip_action

enum class SpecialFolder { StartUp, Windows, MyDocuments };

struct ExecuteRecord {
    Text program;
    Text parameters;
    uint32_t mask = 0;
    bool started = false;            // Execute's result
    std::optional<int32_t> exitCode; // set when the program has run
};

struct SipCallRecord {
    uint32_t action = 0;
    std::optional<Guid> inputMethod;
    bool result = false;
};

class Shell {
  public:
    using ProgramEntry = int (*)(const char16_t* commandLine);
    // Makes the input method current; answers whether it could.
    using SipHandler = std::function<bool(const Guid& inputMethod)>;
    // Told the device path of a program (as Execute was given it) and the
    // number of its record in Executions() just before its entry point
    // runs, so a host can prepare what the program reads at start.
    using StartListener = std::function<void(TextView program, size_t record)>;

    static constexpr const char* kEntryPointName = "DeviceProgramMain";
    static constexpr size_t kMaxParametersLength = 32767;

    explicit Shell(Device& device);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // False, with nothing started, when the program is missing, is not a
    // module, has no entry point, or a text is oversized.
    bool Execute(TextView program, TextView parameters, uint32_t mask);
    // A program that the handheld provides itself (the Notes program),
    // found under its device path without a file.
    void RegisterProgram(TextView devicePath, ProgramEntry entry);
    const RecentRecords<ExecuteRecord>& Executions() const { return executions_; }
    void SetStartListener(StartListener listener) { startListener_ = std::move(listener); }
    void ClearRecords() { executions_.clear(); }

    // The folder's device path; with `create`, the folder is made when
    // missing, and nullopt means it could not be.
    std::optional<Text> SpecialFolderPath(SpecialFolder folder, bool create);

    // Only sip_action::SetCurrentInputMethod is supported: `data` points to
    // a Guid that goes to the handler. False for other actions, a null
    // `data`, no handler, or the handler's refusal. `parameter` and `flags`
    // mean nothing to this action, as on the device.
    bool SipInfo(uint32_t action, uint32_t parameter, void* data, uint32_t flags);
    void SetSipHandler(SipHandler handler) { sipHandler_ = std::move(handler); }
    const RecentRecords<SipCallRecord>& SipCalls() const { return sipCalls_; }

    // Shows or hides the task bar, the SIP button and the start icon for
    // the full-screen `window`. False for an unknown window, unknown bits,
    // or a show and a hide of the same thing.
    bool FullScreen(WindowHandle window, uint32_t flags);
    bool IsTaskBarVisible() const { return taskBarVisible_; }
    bool IsSipButtonVisible() const { return sipButtonVisible_; }
    bool IsStartIconVisible() const { return startIconVisible_; }
    // Told after every FullScreen call that changed something, so the
    // handheld can make room for a full-screen window.
    void SetFullScreenListener(std::function<void()> listener) { fullScreenListener_ = std::move(listener); }

    // Runs the program's main dialog modally: only from inside a program's
    // entry point, one dialog per program. The dialog window is created
    // hidden (a top-level popup with the caption as its name), OnInitDialog
    // runs, the window is shown, and the call returns; the program keeps its module until the dialog
    // ends, and its exit code is recorded then. False, with the dialog
    // deleted, outside an entry point, for a second dialog, or when the
    // window cannot be created.
    bool RunModal(std::unique_ptr<Dialog> dialog, TextView caption, const Rect& rect);
    // The device path of the program whose entry point runs now; empty
    // when none does.
    Text RunningProgramPath() const;
    // The dialog initialisation of a shown dialog: with dialog_init::MaskFlags
    // the flags must be dialog_init::FullScreenNoMenuBar, which records the
    // window as a full-screen dialog. Anything else is refused.
    bool InitDialog(WindowHandle dialog, uint32_t mask, uint32_t flags);
    bool IsFullScreenDialog(WindowHandle dialog) const;
    // The menu bar the shell made for a window. The shell makes none (it
    // supports only dialogs without one), so this is always 0.
    WindowHandle FindMenuBar(WindowHandle window) const;
    // The wait cursor; showing counts up and removing counts down.
    void ShowWaitCursor(bool shown);
    bool IsWaitCursorShown() const { return waitCursorCount_ > 0; }

    // For Dialog: its window is gone.
    void DialogGone(Dialog* dialog);

  private:
    struct RunningProgram {
        size_t record = 0;
        ModuleHandle module = 0;
        Text path;
        std::unique_ptr<Dialog> dialog;
        int32_t exitCode = 0;
    };
    void EndProgram(std::unique_ptr<RunningProgram> program);

    Device& device_;
    RecentRecords<ExecuteRecord> executions_;
    RecentRecords<SipCallRecord> sipCalls_;
    SipHandler sipHandler_;
    bool taskBarVisible_ = true;
    bool sipButtonVisible_ = true;
    bool startIconVisible_ = true;
    std::function<void()> fullScreenListener_;
    StartListener startListener_;
    // The program whose entry point runs now, and those that run a dialog.
    RunningProgram* starting_ = nullptr;
    std::vector<std::unique_ptr<RunningProgram>> programs_;
    std::vector<WindowHandle> fullScreenDialogs_;
    int32_t waitCursorCount_ = 0;
};

} // namespace platform
