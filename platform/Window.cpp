/*
 * Ties a C++ object to a window through the window's user data and turns the window's messages
 * into virtual calls. Create passes the object and the static Procedure to the window manager, and
 * msg::Create sets handle_ while that call is still running. Later messages find the object
 * through the user data. msg::FinalDestroy ends the tie, after which the object can create a
 * window again.
 */
#include "platform/Window.h"

#include "platform/Device.h"
#include "platform/DrawingContext.h"
#include "platform/Messages.h"
#include "platform/WindowManager.h"

namespace platform {

namespace {

// Checks that the user data of a window really is one of ours: another
// procedure may have put something else there after subclassing.
bool IsBound(WindowManager& windows, WindowHandle window, const Window* object) {
    return windows.GetUserData(window) == object;
}

} // namespace

Window::~Window() {
    Device* device = Device::CurrentOrNull();
    // The derived part of the object is already gone here, so the messages sent by Destroy reach
    // Window's own handlers and no overrides. A derived class that needs its OnDestroy must call
    // Destroy before its own destructor ends.
    if (device && handle_ != kNoWindow && IsBound(device->windows(), handle_, this)) {
        device->windows().Destroy(handle_);
    }
}

bool Window::Create(TextView name, uint32_t style, const Rect& rect, WindowHandle parent, uint32_t id,
                    uint32_t exStyle, TextView className) {
    if (handle_ != kNoWindow) {
        return false;
    }
    CreateInfo info;
    info.className = className;
    info.windowName = name;
    info.style = style;
    info.exStyle = exStyle;
    info.rect = rect;
    info.parent = parent;
    info.id = id;
    info.procedure = &Window::Procedure;
    info.userData = this;
    // Procedure sets handle_ during this call, so OnCreate can already use Handle.
    WindowHandle created = Device::Current().windows().Create(info);
    if (created == kNoWindow) {
        handle_ = kNoWindow;
        return false;
    }
    handle_ = created;
    return true;
}

bool Window::Destroy() {
    if (handle_ == kNoWindow) {
        return false;
    }
    // handle_ is not cleared here; msg::FinalDestroy does that while Destroy runs.
    return Device::Current().windows().Destroy(handle_);
}

bool Window::Show(bool shown) {
    if (handle_ == kNoWindow) {
        return false;
    }
    Device::Current().windows().Show(handle_, shown ? show::Show : show::Hide);
    return true;
}

bool Window::Invalidate(bool erase) {
    return handle_ != kNoWindow && Device::Current().windows().Invalidate(handle_, std::nullopt, erase);
}

Rect Window::ClientRect() const {
    return handle_ == kNoWindow ? Rect{} : Device::Current().windows().GetClientRect(handle_);
}

LResult Window::Procedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    Device* device = Device::CurrentOrNull();
    if (!device) {
        return 0;
    }
    auto* object = static_cast<Window*>(device->windows().GetUserData(window));
    // The user data is null once the tie has ended, and such messages get the default handling.
    if (!object) {
        return DefaultWindowProc(window, message, wParam, lParam);
    }
    if (message == msg::Create) {
        object->handle_ = window;
    } else if (object->handle_ != window) {
        // The user data names an object that is tied to a different window, or to none, so its
        // handlers must not run for this one.
        return DefaultWindowProc(window, message, wParam, lParam);
    }
    if (message == msg::FinalDestroy) {
        // The handler runs first so that it still sees a valid handle. The object must survive
        // this message, because handle_ is written afterwards.
        LResult result = object->WindowProcedure(message, wParam, lParam);
        device->windows().SetUserData(window, nullptr);
        object->handle_ = kNoWindow;
        return result;
    }
    // The object may be gone when this returns (a handler may delete it).
    return object->WindowProcedure(message, wParam, lParam);
}

LResult Window::DefaultProcedure(uint32_t message, WParam wParam, LParam lParam) {
    return DefaultWindowProc(handle_, message, wParam, lParam);
}

LResult Window::WindowProcedure(uint32_t message, WParam wParam, LParam lParam) {
    WindowManager& windows = Device::Current().windows();
    switch (message) {
    case msg::Create:
        // The answer -1 makes WindowManager::Create destroy the window and return kNoWindow.
        return OnCreate() ? 0 : -1;
    case msg::Destroy:
        OnDestroy();
        return 0;
    case msg::Paint: {
        // OnPaint may destroy the window, which resets handle_, so EndPaint gets the handle that
        // BeginPaint was given.
        const WindowHandle window = handle_;
        DrawingContext context = windows.BeginPaint(window);
        OnPaint(context);
        windows.EndPaint(window);
        return 0;
    }
    case msg::EraseBackground: {
        auto* context = reinterpret_cast<DrawingContext*>(wParam);
        // When the handler declines, DefaultWindowProc fills the client area with the class
        // background, if there is one.
        if (context && OnEraseBackground(*context)) {
            return 1;
        }
        return DefaultProcedure(message, wParam, lParam);
    }
    case msg::PenDown:
        // Pen positions arrive in client coordinates, packed into lParam by
        // WindowManager::DeliverInput.
        OnPenDown(PointFromLParam(lParam));
        return 0;
    case msg::PenUp:
        OnPenUp(PointFromLParam(lParam));
        return 0;
    case msg::PenMove:
        OnPenMove(PointFromLParam(lParam));
        return 0;
    case msg::DoubleTap:
        OnDoubleTap(PointFromLParam(lParam));
        return 0;
    case msg::Timer:
        OnTimer(static_cast<uint32_t>(wParam));
        return 0;
    case msg::Char:
        OnChar(static_cast<char16_t>(wParam));
        return 0;
    case msg::KeyDown:
        OnKeyDown(static_cast<uint32_t>(wParam));
        return 0;
    case msg::KeyUp:
        OnKeyUp(static_cast<uint32_t>(wParam));
        return 0;
    case msg::SetFocus:
        OnSetFocus();
        return 0;
    case msg::KillFocus:
        OnKillFocus();
        return 0;
    default:
        return DefaultProcedure(message, wParam, lParam);
    }
}

} // namespace platform
