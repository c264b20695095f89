// A C++ base class for windows: the object is bound to its window through
// the window's user data, and the window procedure dispatches the messages
// the system's windows handle to virtual handlers. Messages without a
// handler, and handlers that are not overridden, get the default handling.
//
// The object outlives its window: destroying the window (by Destroy, by a
// parent's destruction, or inside one of its own handlers) resets the handle,
// so the same object can create its window again. Destroying the object
// destroys its window.
#pragma once

#include "platform/Forward.h"
#include "platform/Geometry.h"
#include "platform/Text.h"
#include "platform/WindowTypes.h"

#include <cstdint>

namespace platform {

class Window {
  public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False when the window exists already or creation fails (also when
    // OnCreate refuses it).
    bool Create(TextView name, uint32_t style, const Rect& rect, WindowHandle parent, uint32_t id,
                uint32_t exStyle = 0, TextView className = {});
    bool Destroy();
    WindowHandle Handle() const { return handle_; }
    bool Exists() const { return handle_ != kNoWindow; }
    bool Show(bool shown);
    bool Invalidate(bool erase = true);
    Rect ClientRect() const;

  protected:
    // The message dispatch; an override should call this for what it does
    // not handle itself.
    virtual LResult WindowProcedure(uint32_t message, WParam wParam, LParam lParam);
    LResult DefaultProcedure(uint32_t message, WParam wParam, LParam lParam);

    // False refuses the window.
    virtual bool OnCreate() { return true; }
    virtual void OnDestroy() {}
    virtual void OnPaint(DrawingContext& context) {}
    // True when the background was erased (or needs no erasing); false gives
    // the default erasing with the class background.
    virtual bool OnEraseBackground(DrawingContext& context) { return false; }
    virtual void OnPenDown(Point point) {}
    virtual void OnPenUp(Point point) {}
    virtual void OnPenMove(Point point) {}
    virtual void OnDoubleTap(Point point) {}
    virtual void OnTimer(uint32_t id) {}
    virtual void OnChar(char16_t character) {}
    virtual void OnKeyDown(uint32_t virtualKey) {}
    virtual void OnKeyUp(uint32_t virtualKey) {}
    virtual void OnSetFocus() {}
    virtual void OnKillFocus() {}

  private:
    static LResult Procedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

    WindowHandle handle_ = kNoWindow;
};

} // namespace platform
