/*
 * Carries text through Notes around one run of Tarn. The shell's start listener calls
 * ProgramStarting, which fills Notes, remembers the text and the execution record, and resizes the
 * screen if needed. Afterwards the owner polls: TakeResult and RestoreScreen do nothing while
 * Running() is true, and each acts once after the end, in either order.
 */
#include "desktop/FullScreenKeyboard.h"

#include "device/Handheld.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "platform/WindowManager.h"

namespace desktop {

namespace {

// Tarn lives in the keyboard's install folder, whatever that is called.
constexpr platform::TextView kTarnProgram = u"\\Plinth\\Plinth.exe";

} // namespace

FullScreenKeyboard::FullScreenKeyboard(device::Handheld& handheld, SelectionReader readSelection,
                                       bool landscapeMonitor, platform::Size tarnScreen)
    : handheld_(handheld), readSelection_(std::move(readSelection)), landscapeMonitor_(landscapeMonitor),
      tarnScreen_(tarnScreen) {
    handheld_.device().shell().SetStartListener(
        [this](platform::TextView program, size_t record) { ProgramStarting(program, record); });
}

FullScreenKeyboard::~FullScreenKeyboard() {
    // The listener holds `this`, so it must not outlive the object.
    handheld_.device().shell().SetStartListener({});
}

void FullScreenKeyboard::ProgramStarting(platform::TextView program, size_t record) {
    // A second start during a run is ignored, so that `record_` and `given_` keep belonging to the
    // first.
    if (!platform::EndsWithIgnoringCase(program, kTarnProgram) || Running()) {
        return;
    }
    const platform::WindowHandle edit = handheld_.notes().Edit();
    // Without an edit window no record is kept: Running() stays false and the screen is not
    // resized.
    if (edit == platform::kNoWindow) {
        return;
    }
    record_ = record;
    // Holds up the start for as long as the reader waits, at most kSelectionWait. The text is kept
    // so that TakeResult can tell whether it changed.
    given_ = platform::FromUtf8(readSelection_(kSelectionWait));
    // All of it selected, so that Tarn takes it and Send replaces it.
    platform::WindowManager& windows = handheld_.device().windows();
    windows.Send(edit, platform::msg::SetText, 0, reinterpret_cast<platform::LParam>(given_.c_str()));
    windows.Send(edit, platform::msg::EM_SETSEL, 0, -1);
    // Sized before Tarn's entry point runs: it lays itself out for the
    // screen it finds.
    const platform::Screen& screen = handheld_.device().screen();
    // Width and height are swapped for landscape: 480 by 640 becomes 640 by 480.
    const platform::Size tarn =
        landscapeMonitor_ ? platform::Size{tarnScreen_.cy, tarnScreen_.cx} : tarnScreen_;
    if (screen.Width() != tarn.cx || screen.Height() != tarn.cy) {
        // Set only when the size really changes; empty, it tells RestoreScreen there is nothing to
        // undo.
        panelScreen_ = platform::Size{screen.Width(), screen.Height()};
        handheld_.ResizeScreen(tarn.cx, tarn.cy);
    }
}

bool FullScreenKeyboard::RestoreScreen() {
    if (!panelScreen_ || Running()) {
        return false;
    }
    const platform::Size panel = *panelScreen_;
    panelScreen_.reset();
    handheld_.ResizeScreen(panel.cx, panel.cy);
    return true;
}

void FullScreenKeyboard::Cancel() {
    if (!Running()) {
        return;
    }
    // Tarn's dialog is in front while it runs; closed, it ends with
    // nothing sent, and Notes keeps the text it was given.
    platform::WindowManager& windows = handheld_.device().windows();
    const platform::WindowHandle front = windows.GetForegroundWindow();
    // Notes itself may be in front, and it must stay open because TakeResult still reads it.
    if (front != platform::kNoWindow && front != handheld_.notes().Handle()) {
        handheld_.device().loop().PostMessage(front, platform::msg::Close, 0, 0);
    }
}

bool FullScreenKeyboard::Running() const {
    if (!record_) {
        return false;
    }
    const platform::ExecuteRecord* record = handheld_.device().shell().Executions().Find(*record_);
    // No exit code yet means still running; a record the shell no longer finds counts as ended.
    return record != nullptr && !record->exitCode;
}

bool FullScreenKeyboard::WantsCover() const {
    return Running() && !handheld_.device().shell().IsSipButtonVisible();
}

std::optional<platform::Text> FullScreenKeyboard::TakeResult() {
    if (!record_ || Running()) {
        return std::nullopt;
    }
    // Cleared before the window is looked up, so a run gives its result at most once, even when
    // Notes has no edit window.
    record_.reset();
    const platform::WindowHandle edit = handheld_.notes().Edit();
    if (edit == platform::kNoWindow) {
        return std::nullopt;
    }
    platform::WindowManager& windows = handheld_.device().windows();
    // Read before Notes is emptied below.
    platform::Text left = windows.GetWindowText(edit);
    const platform::Text empty;
    windows.Send(edit, platform::msg::SetText, 0, reinterpret_cast<platform::LParam>(empty.c_str()));
    // Unchanged text is not typed again over the user's selection. With "abc" given, "abc" left
    // gives nullopt, while a cleared Notes gives an empty text.
    if (left == given_) {
        return std::nullopt;
    }
    return left;
}

} // namespace desktop
