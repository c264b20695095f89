// The window manager's focus and activation: the window that receives
// keys, the window that captures the pen, and the foreground window, with
// the focus given back to the child of a top-level window that last had it
// when that window is activated again.
#include "platform/Messages.h"
#include "platform/WindowManager.h"

namespace platform {

WindowHandle WindowManager::SetFocus(WindowHandle window) {
    const WindowHandle previous = focus_;
    if (window == kNoWindow) {
        if (previous != kNoWindow) {
            focus_ = kNoWindow;
            Send(previous, msg::KillFocus, 0, 0);
        }
        return previous;
    }
    const Record* record = Find(window);
    if (!record || record->destroying) {
        return kNoWindow;
    }
    const WindowHandle topLevel = TopLevelOf(window);
    if (topLevel != foreground_ && !(Find(topLevel)->exStyle & ex_style::NoActivate) && IsVisible(topLevel)) {
        Activate(topLevel, activate::Active);
        if (!Exists(window)) {
            return previous;
        }
    }
    if (Record* top = Find(topLevel)) {
        top->lastFocus = window;
    }
    const WindowHandle current = focus_;
    if (current == window) {
        return previous;
    }
    focus_ = window;
    if (current != kNoWindow) {
        Send(current, msg::KillFocus, window, 0);
    }
    if (focus_ == window) {
        Send(window, msg::SetFocus, current, 0);
    }
    return previous;
}

WindowHandle WindowManager::SetCapture(WindowHandle window) {
    const WindowHandle previous = capture_;
    if (Exists(window)) {
        capture_ = window;
    }
    return previous;
}

bool WindowManager::ReleaseCapture() {
    const bool had = capture_ != kNoWindow;
    capture_ = kNoWindow;
    return had;
}

bool WindowManager::SetForegroundWindow(WindowHandle window) {
    const Record* record = Find(window);
    if (!record || record->parent != kNoWindow || !IsVisible(window)) {
        return false;
    }
    Activate(window, activate::Active);
    return true;
}

void WindowManager::Activate(WindowHandle window, uint32_t how) {
    if (window == foreground_) {
        return;
    }
    const WindowHandle previous = foreground_;
    foreground_ = window;
    InsertTopLevel(window);
    InvalidateScreenArea(GetWindowRect(window));
    if (previous != kNoWindow) {
        Send(previous, msg::Activate, activate::Inactive, static_cast<LParam>(window));
    }
    if (foreground_ != window) {
        return;
    }
    Send(window, msg::Activate, how, static_cast<LParam>(previous));
    Record* record = Find(window);
    if (!record || foreground_ != window) {
        return;
    }
    if (focus_ == kNoWindow || !IsInside(focus_, window)) {
        const WindowHandle last = record->lastFocus;
        SetFocus(last != kNoWindow && IsInside(last, window) ? last : window);
    }
}

void WindowManager::ActivateNext() {
    for (auto it = topLevel_.rbegin(); it != topLevel_.rend(); ++it) {
        const Record* record = Find(*it);
        if (record && !record->destroying && IsVisible(*it) && !(record->exStyle & ex_style::NoActivate)) {
            Activate(*it, activate::Active);
            return;
        }
    }
}

} // namespace platform
