// The window manager's input: pen events go to the window that captured the
// pen or to the deepest visible window under the pen (activating its
// top-level window on a tap), keys and characters to the focused window.
#include "platform/Messages.h"
#include "platform/WindowManager.h"

namespace platform {

WindowHandle WindowManager::HitTest(WindowHandle window, Point screen) const {
    const Record* record = Find(window);
    if (!(record->style & style::Visible) || !ScreenWindowRect(*record).Contains(screen)) {
        return kNoWindow;
    }
    if (ScreenClientRect(*record).Contains(screen)) {
        for (auto it = record->children.rbegin(); it != record->children.rend(); ++it) {
            if (WindowHandle hit = HitTest(*it, screen)) {
                return hit;
            }
        }
    }
    return window;
}

WindowHandle WindowManager::WindowFromPoint(Point point) const {
    for (auto it = topLevel_.rbegin(); it != topLevel_.rend(); ++it) {
        if (WindowHandle hit = HitTest(*it, point)) {
            return hit;
        }
    }
    return kNoWindow;
}

void WindowManager::DeliverInput(const InputEvent& event) {
    using Kind = InputEvent::Kind;
    switch (event.kind) {
    case Kind::PenDown:
    case Kind::PenMove:
    case Kind::PenUp:
    case Kind::DoubleTap: {
        WindowHandle target = capture_ != kNoWindow ? capture_ : WindowFromPoint(event.point);
        if (target == kNoWindow) {
            return;
        }
        if (event.kind == Kind::PenDown || event.kind == Kind::DoubleTap) {
            const WindowHandle topLevel = TopLevelOf(target);
            if (topLevel != foreground_ && !(Find(topLevel)->exStyle & ex_style::NoActivate)) {
                Activate(topLevel, activate::ClickActive);
                if (!Exists(target)) {
                    return;
                }
            }
        }
        const uint32_t message = event.kind == Kind::PenDown   ? msg::PenDown
                                 : event.kind == Kind::PenMove ? msg::PenMove
                                 : event.kind == Kind::PenUp   ? msg::PenUp
                                                               : msg::DoubleTap;
        const Point client = ScreenToClient(target, event.point);
        Send(target, message, event.kind == Kind::PenUp ? 0 : 1, MakeLParam(client.x, client.y));
        return;
    }
    case Kind::KeyDown:
        Send(focus_, msg::KeyDown, event.code, 0);
        return;
    case Kind::KeyUp:
        Send(focus_, msg::KeyUp, event.code, 0);
        return;
    case Kind::Char:
        Send(focus_, msg::Char, event.code, 0);
        return;
    }
}

} // namespace platform
