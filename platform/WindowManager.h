// The window tree of the device and everything attached to windows:
// classes, procedures (replaceable by handle), user data, visibility,
// geometry, z-order, focus, pen capture, the foreground window, timers,
// registered messages, the caret, and painting.
//
// Rules the rest of the system relies on:
// - A message sent to an unknown or destroyed window does nothing and
//   returns 0. Handles are never reused.
// - Destroy sends msg::Destroy to the window and then destroys its
//   descendants (each getting msg::Destroy while its own children still
//   exist); msg::FinalDestroy follows, children before parents. A window
//   destroyed inside its own handler is survived: nothing touches it after.
// - Rectangles are in the parent's client coordinates (screen coordinates
//   for top-level windows). The client area is the whole window, less a
//   one-pixel frame with style::Border. Hit tests include left and top and
//   exclude right and bottom.
// - Paint is a flag, not a queued message: invalidations of a window merge
//   into one area, and the event loop paints when nothing else is due. A
//   window's drawing context is clipped to its visible area, with its
//   visible children and every window above it left out, so a parent's
//   painting never covers its visible children. Erasing fills with the
//   class background colour unless the window handles it.
// - Top-level windows: topmost ones (ex_style::Topmost) stay above the
//   others. A shown top-level window comes to the front and becomes the
//   foreground window unless it has ex_style::NoActivate; activating a
//   window gives the focus back to the child that last had it.
// Bad input (unknown handles, null procedures, unknown classes, empty
// names) gives 0, false or an empty result, never a crash.
#pragma once

#include "platform/Color.h"
#include "platform/DrawingContext.h"
#include "platform/Forward.h"
#include "platform/Geometry.h"
#include "platform/Text.h"
#include "platform/WindowTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

// The default handling of a message: erasing with the class background,
// validating on paint, destroying on close, and the window text messages.
LResult DefaultWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

class WindowManager {
  public:
    explicit WindowManager(Device& device);
    ~WindowManager();
    // Destroys the windows that still exist, with their messages; the
    // device does this first when it shuts down.
    void DestroyAll();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Classes (names without regard to case). A name that is taken, an
    // empty name or a null procedure fails. No background: erasing does
    // nothing.
    bool RegisterClass(TextView name, WindowProc procedure, std::optional<Color> background = std::nullopt,
                       uint32_t classStyle = 0);
    bool IsClassRegistered(TextView name) const;
    // The background colour of the window's class, if it has one.
    std::optional<Color> GetClassBackground(WindowHandle window) const;

    // Sends msg::Create; a result of -1 (or the window destroying itself)
    // refuses the window. 0 on failure: no procedure and no class, an
    // unknown class, or an unknown parent.
    WindowHandle Create(const CreateInfo& info);
    bool Destroy(WindowHandle window);
    bool Exists(WindowHandle window) const;

    // Calls the window's current procedure directly.
    LResult Send(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
    // Queues the message on the event loop.
    bool Post(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
    // Sends to every top-level window.
    void Broadcast(uint32_t message, WParam wParam, LParam lParam);

    // Subclassing: SetWindowProc returns the procedure it replaced, or null
    // (and changes nothing) for an unknown window or a null procedure.
    WindowProc GetWindowProc(WindowHandle window) const;
    WindowProc SetWindowProc(WindowHandle window, WindowProc procedure);
    void* GetUserData(WindowHandle window) const;
    // Returns the previous user data.
    void* SetUserData(WindowHandle window, void* data);

    // show::Hide hides; show::ShowNoActivate and show::ShowInPlaceNoActivate
    // show without activating; any other command shows. Returns whether the
    // window was shown before.
    bool Show(WindowHandle window, int command);
    // Shown itself and all its ancestors.
    bool IsVisible(WindowHandle window) const;

    // Sends msg::WindowPosChanged, then msg::Size and msg::Move when they
    // changed, and repaints what the move uncovered and the window.
    bool Move(WindowHandle window, const Rect& rect, bool repaint = true);
    // The rectangle in the parent's client coordinates.
    Rect GetPlacement(WindowHandle window) const;
    Rect GetWindowRect(WindowHandle window) const; // screen coordinates
    Rect GetClientRect(WindowHandle window) const; // (0, 0, width, height)
    Point ClientToScreen(WindowHandle window, Point point) const;
    Point ScreenToClient(WindowHandle window, Point point) const;

    WindowHandle GetParent(WindowHandle window) const;
    // Bottom of the z-order first.
    std::vector<WindowHandle> GetChildren(WindowHandle window) const;
    std::vector<WindowHandle> GetTopLevelWindows() const;
    // A direct child with the identifier.
    WindowHandle FindChild(WindowHandle parent, uint32_t id) const;
    // The first window with the name (without regard to case): top-level
    // windows from the front, then their descendants.
    WindowHandle FindWindow(TextView windowName) const;
    uint32_t GetId(WindowHandle window) const;
    uint32_t GetStyle(WindowHandle window) const;
    uint32_t GetExStyle(WindowHandle window) const;
    Text GetClassName(WindowHandle window) const;
    // The stored window name, without messages.
    Text GetWindowName(WindowHandle window) const;
    bool SetWindowName(WindowHandle window, TextView name);
    // Through msg::GetText / msg::SetText, so controls answer with their text.
    Text GetWindowText(WindowHandle window);
    bool SetWindowText(WindowHandle window, TextView text);

    void BringToTop(WindowHandle window);
    void MoveToBottom(WindowHandle window);
    // The deepest visible window at a screen point, windows in front first.
    WindowHandle WindowFromPoint(Point point) const;

    // SetFocus returns the window that had the focus (0 also when the
    // window is unknown, which changes nothing); 0 removes the focus.
    WindowHandle SetFocus(WindowHandle window);
    WindowHandle GetFocus() const { return focus_; }
    // Pen events go to the capture window, in its client coordinates.
    WindowHandle SetCapture(WindowHandle window);
    bool ReleaseCapture();
    WindowHandle GetCapture() const { return capture_; }
    // Only a visible top-level window can be brought to the foreground.
    bool SetForegroundWindow(WindowHandle window);
    WindowHandle GetForegroundWindow() const { return foreground_; }

    // msg::Timer with the id as WParam every period until killed; setting
    // the same (window, id) again replaces the timer.
    bool SetTimer(WindowHandle window, uint32_t id, uint32_t milliseconds);
    bool KillTimer(WindowHandle window, uint32_t id);

    // A number in msg::FirstRegistered..msg::LastRegistered, the same for the
    // same name without regard to case; 0 for an empty name or when full.
    uint32_t RegisterMessage(TextView name);

    // The caret: one per device, a block drawn inverted at a client point
    // of its window. It starts hidden; ShowCaret and HideCaret count.
    bool CreateCaret(WindowHandle window, Size size);
    bool DestroyCaret();
    bool ShowCaret(WindowHandle window);
    bool HideCaret(WindowHandle window);
    bool SetCaretPosition(Point clientPoint);
    std::optional<Point> GetCaretPosition() const;

    // The area is in client coordinates; none means the whole client area.
    bool Invalidate(WindowHandle window, std::optional<Rect> area = std::nullopt, bool erase = true);
    // Repaints every window that shows through the screen area.
    void InvalidateScreenArea(const Rect& area);
    // The waiting paint area of a window, client coordinates.
    Rect GetInvalidArea(WindowHandle window) const;
    // Paints the window and its descendants now, where they wait for it.
    bool Update(WindowHandle window);
    // Inside msg::Paint: a context clipped to the area being painted;
    // otherwise to the waiting area, which it validates.
    DrawingContext BeginPaint(WindowHandle window);
    void EndPaint(WindowHandle window);
    // A context for drawing straight onto the window's visible area.
    DrawingContext GetWindowContext(WindowHandle window);

    // For the event loop: paints one window that waits for it; false when
    // none does.
    bool PaintNext();
    void DeliverInput(const InputEvent& event);

  private:
    struct WindowClass {
        Text name;
        WindowProc procedure;
        std::optional<Color> background;
        uint32_t style;
    };
    struct Record {
        WindowHandle handle = kNoWindow;
        WindowHandle parent = kNoWindow;
        std::vector<WindowHandle> children; // bottom first
        const WindowClass* windowClass = nullptr;
        Text name;
        uint32_t style = 0;
        uint32_t exStyle = 0;
        Rect rect;
        uint32_t id = 0;
        WindowProc procedure = nullptr;
        void* userData = nullptr;
        Rect invalid;
        bool erase = false;
        bool frameDirty = false;
        bool painting = false;
        Rect paintArea;
        bool destroying = false;
        WindowHandle lastFocus = kNoWindow; // top-level windows
    };
    struct Caret {
        WindowHandle window = kNoWindow;
        Size size;
        Point position;
        int hideCount = 1;
        bool drawn = false;
    };

    // A pen event or a key redraw asks for the same few windows and their
    // ancestors dozens of times: those are answered without hashing.
    const Record* Find(WindowHandle window) const {
        if (window == kNoWindow) {
            return nullptr;
        }
        const FoundRecord& recent = recentlyFound_[window % recentlyFound_.size()];
        if (recent.handle == window) {
            return recent.record;
        }
        return FindInTable(window);
    }
    // The records are this object's own; the const look-up serves both.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
    Record* Find(WindowHandle window) { return const_cast<Record*>(std::as_const(*this).Find(window)); }
    const Record* FindInTable(WindowHandle window) const;
    // Drops the remembered look-up of a handle whose record goes or comes.
    void ForgetFound(WindowHandle window);
    const WindowClass* FindClass(TextView name) const;
    WindowHandle TopLevelOf(WindowHandle window) const;
    bool IsInside(WindowHandle window, WindowHandle ancestor) const;
    Point ClientOrigin(const Record& record) const; // screen
    Rect ScreenWindowRect(const Record& record) const;
    Rect ScreenClientRect(const Record& record) const;
    // The client area left visible by the ancestors, screen coordinates.
    Rect VisibleClientRect(const Record& record) const;
    // Windows whose rectangles cover parts of this one: its visible
    // children and every visible window above it.
    std::vector<Rect> Occluders(const Record& record) const;
    template <typename Cover> void ForEachOccluder(const Record& record, Cover&& cover) const;
    DrawingContext MakeContext(const Record& record, std::optional<Rect> clientArea);
    std::vector<WindowHandle> PaintOrder() const;
    void CollectPaintOrder(WindowHandle window, std::vector<WindowHandle>& order) const;
    bool PaintWindow(WindowHandle window);
    void DrawFrame(const Record& record);
    void InsertTopLevel(WindowHandle window);
    void RemoveFromParent(const Record& record);
    void DestroyTree(WindowHandle window);
    void Activate(WindowHandle window, uint32_t how);
    void ActivateNext();
    void EraseCaret();
    void DrawCaret();
    WindowHandle HitTest(WindowHandle window, Point screen) const;

    Device& device_;
    std::unordered_map<WindowHandle, std::unique_ptr<Record>> windows_;
    struct FoundRecord {
        WindowHandle handle = kNoWindow;
        const Record* record = nullptr;
    };
    // The last record found for each handle slot; records do not move.
    mutable std::array<FoundRecord, 64> recentlyFound_{};
    std::vector<WindowHandle> topLevel_; // bottom first; topmost ones last
    std::vector<std::unique_ptr<WindowClass>> classes_;
    std::vector<Text> registeredMessages_; // folded names, by number order
    WindowHandle nextHandle_ = 0x10000;
    WindowHandle focus_ = kNoWindow;
    WindowHandle capture_ = kNoWindow;
    WindowHandle foreground_ = kNoWindow;
    Caret caret_;
};

} // namespace platform
