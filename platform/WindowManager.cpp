#include "platform/WindowManager.h"

#include "platform/Device.h"
#include "platform/EditControl.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/Screen.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Texts longer than this are refused by the window text messages.
constexpr size_t kMaximumWindowText = 1 << 20;

// Folds unit by unit, so surrogate halves stay as they are and characters beyond the first plane
// keep their case.
Text FoldedCopy(TextView text) {
    Text folded(text);
    for (char16_t& c : folded) {
        c = FoldCase(c);
    }
    return folded;
}

} // namespace

LResult DefaultWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    Device* device = Device::CurrentOrNull();
    if (!device) {
        return 0;
    }
    WindowManager& windows = device->windows();
    switch (message) {
    case msg::EraseBackground: {
        auto* context = reinterpret_cast<DrawingContext*>(wParam);
        std::optional<Color> background = windows.GetClassBackground(window);
        if (!context || !background) {
            return 0;
        }
        context->FillRect(windows.GetClientRect(window), *background);
        return 1;
    }
    case msg::Paint:
        windows.BeginPaint(window);
        windows.EndPaint(window);
        return 0;
    case msg::Close:
        windows.Destroy(window);
        return 0;
    case msg::SetText: {
        TextView text = TextOfParameter(lParam, kMaximumWindowText);
        if (text.size() > kMaximumWindowText) {
            return 0;
        }
        return windows.SetWindowName(window, text) ? 1 : 0;
    }
    case msg::GetTextLength:
        return static_cast<LResult>(windows.GetWindowName(window).size());
    case msg::GetText: {
        auto* buffer = reinterpret_cast<char16_t*>(lParam);
        if (!buffer || wParam == 0) {
            return 0;
        }
        Text name = windows.GetWindowName(window);
        size_t count = std::min<size_t>(name.size(), wParam - 1);
        std::copy_n(name.data(), count, buffer);
        buffer[count] = 0;
        return static_cast<LResult>(count);
    }
    default:
        return 0;
    }
}

WindowManager::WindowManager(Device& device) : device_(device) {
    RegisterClass(EditControl::kClassName, &EditControl::Procedure, Rgb(255, 255, 255));
}

// Nothing can take messages any more when this runs: the device has
// destroyed the windows before (DestroyAll).
WindowManager::~WindowManager() = default;

void WindowManager::DestroyAll() {
    // Destroy handlers may make new windows; give up after a few rounds.
    for (int round = 0; round < 8 && !topLevel_.empty(); ++round) {
        // Destroy changes topLevel_, so the loop walks a copy, uppermost window first. A window
        // already destroyed by an earlier handler is simply refused by Destroy.
        std::vector<WindowHandle> windows(topLevel_.rbegin(), topLevel_.rend());
        for (WindowHandle window : windows) {
            Destroy(window);
        }
    }
}

const WindowManager::Record* WindowManager::FindInTable(WindowHandle window) const {
    // The handle picks one slot, which colliding handles overwrite in turn. The cached pointer
    // stays good while other windows come and go, because the table holds each record through a
    // unique_ptr.
    FoundRecord& recent = recentlyFound_[window % recentlyFound_.size()];
    auto it = windows_.find(window);
    if (it == windows_.end()) {
        return nullptr;
    }
    recent = {window, it->second.get()};
    return recent.record;
}

void WindowManager::ForgetFound(WindowHandle window) {
    FoundRecord& recent = recentlyFound_[window % recentlyFound_.size()];
    // The slot may belong to another handle by now, and that entry must stay.
    if (recent.handle == window) {
        recent = {};
    }
}

const WindowManager::WindowClass* WindowManager::FindClass(TextView name) const {
    for (const auto& windowClass : classes_) {
        if (EqualsIgnoringCase(windowClass->name, name)) {
            // Records keep this pointer. It survives the growth of classes_ because each class is
            // allocated separately.
            return windowClass.get();
        }
    }
    return nullptr;
}

bool WindowManager::RegisterClass(TextView name, WindowProc procedure, std::optional<Color> background,
                                  uint32_t classStyle) {
    // Names are unique without regard to case, so "Edit" and "EDIT" could not both be registered.
    if (name.empty() || !procedure || FindClass(name)) {
        return false;
    }
    classes_.push_back(
        std::make_unique<WindowClass>(WindowClass{Text(name), procedure, background, classStyle}));
    return true;
}

bool WindowManager::IsClassRegistered(TextView name) const {
    return FindClass(name) != nullptr;
}

std::optional<Color> WindowManager::GetClassBackground(WindowHandle window) const {
    const Record* record = Find(window);
    if (!record || !record->windowClass) {
        return std::nullopt;
    }
    return record->windowClass->background;
}

WindowHandle WindowManager::Create(const CreateInfo& info) {
    const WindowClass* windowClass = nullptr;
    if (!info.className.empty()) {
        windowClass = FindClass(info.className);
        if (!windowClass) {
            return kNoWindow;
        }
    }
    // A procedure given by the caller wins over that of the class. With its own procedure a window
    // needs no class, but a class name that is given must be registered.
    WindowProc procedure = info.procedure ? info.procedure : windowClass ? windowClass->procedure : nullptr;
    if (!procedure) {
        return kNoWindow;
    }
    Record* parent = nullptr;
    if (info.parent != kNoWindow) {
        parent = Find(info.parent);
        // DestroyTree copies the child list once, so a child added to a dying parent later could
        // be missed.
        if (!parent || parent->destroying) {
            return kNoWindow;
        }
    }
    auto record = std::make_unique<Record>();
    const WindowHandle handle = nextHandle_++;
    record->handle = handle;
    record->parent = info.parent;
    record->windowClass = windowClass;
    record->name = Text(info.windowName);
    record->style = info.style;
    record->exStyle = info.exStyle;
    record->rect = info.rect;
    record->id = info.id;
    record->procedure = procedure;
    record->userData = info.userData;
    ForgetFound(handle);
    // The record must be in the table before msg::Create is sent, since the procedure looks the
    // window up by its handle; Window::Procedure, for one, reads the user data that way.
    windows_[handle] = std::move(record);
    if (parent) {
        parent->children.push_back(handle);
    } else {
        InsertTopLevel(handle);
    }

    CreateInfo sent = info;
    // The receiver sees the procedure actually chosen. The structure lives only until Create
    // returns, so a handler must not keep the pointer.
    sent.procedure = procedure;
    // A handler can refuse with -1 or destroy the window itself. In the second case the Destroy
    // below finds nothing and does nothing.
    if (Send(handle, msg::Create, 0, reinterpret_cast<LParam>(&sent)) == -1 || !Exists(handle)) {
        Destroy(handle);
        return kNoWindow;
    }
    if (IsVisible(handle)) {
        InvalidateScreenArea(GetWindowRect(handle));
        Record* created = Find(handle);
        // Child windows are never activated themselves; only a visible top-level window without
        // NoActivate comes to the foreground on creation.
        if (created->parent == kNoWindow && !(created->exStyle & ex_style::NoActivate)) {
            Activate(handle, activate::Active);
        }
    }
    // Activation sends messages too, and one of their handlers may have destroyed the new window.
    return Exists(handle) ? handle : kNoWindow;
}

bool WindowManager::Exists(WindowHandle window) const {
    return Find(window) != nullptr;
}

bool WindowManager::Destroy(WindowHandle window) {
    Record* record = Find(window);
    // The flag refuses a second Destroy from within the window's own destroy handlers.
    if (!record || record->destroying) {
        return false;
    }
    // Visibility, area and top-level window are read now because the record is gone after
    // DestroyTree.
    const bool wasVisible = IsVisible(window);
    const Rect area = GetWindowRect(window);
    const WindowHandle topLevel = TopLevelOf(window);
    DestroyTree(window);
    if (wasVisible) {
        InvalidateScreenArea(area);
    }
    if (topLevel == window && foreground_ == window) {
        // Cleared first so that Activate does not take the destroyed window for the previous
        // foreground window.
        foreground_ = kNoWindow;
        ActivateNext();
    }
    return true;
}

// A window gets msg::Destroy while its children still exist, and msg::FinalDestroy after they are
// gone. The flag is set before the first message, so nested calls for the same window return at
// once.
void WindowManager::DestroyTree(WindowHandle window) {
    Record* record = Find(window);
    if (!record || record->destroying) {
        return;
    }
    record->destroying = true;
    if (capture_ != kNoWindow && IsInside(capture_, window)) {
        capture_ = kNoWindow;
    }
    // Focus is taken away silently: no msg::KillFocus goes to a window that is being destroyed.
    if (focus_ != kNoWindow && IsInside(focus_, window)) {
        focus_ = kNoWindow;
    }
    if (caret_.window != kNoWindow && IsInside(caret_.window, window)) {
        // The caret is dropped without being inverted back. Destroy invalidates the area of a
        // visible window afterwards.
        caret_ = Caret{};
    }
    Send(window, msg::Destroy, 0, 0);
    record = Find(window);
    if (!record) {
        return;
    }
    // Each child removes itself from the parent's list as it dies, so the loop needs a copy. The
    // uppermost child goes first.
    std::vector<WindowHandle> children = record->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        DestroyTree(*it);
    }
    device_.loop().KillTimersOf(window);
    record = Find(window);
    if (!record) {
        return;
    }
    // The window leaves its list before the last message, yet can still be found by handle while
    // that message is handled.
    RemoveFromParent(*record);
    // Create refuses a dying parent, so no children are left to destroy.
    Send(window, msg::FinalDestroy, 0, 0);
    if (focus_ == window) {
        focus_ = kNoWindow;
    }
    // SetCapture accepts a window that is being destroyed, so a destroy handler may have taken the
    // capture again.
    if (capture_ == window) {
        capture_ = kNoWindow;
    }
    // This must accompany the erase, or the slot would keep a pointer to a freed record.
    ForgetFound(window);
    windows_.erase(window);
}

void WindowManager::RemoveFromParent(const Record& record) {
    std::vector<WindowHandle>* list = &topLevel_;
    if (record.parent != kNoWindow) {
        Record* parent = Find(record.parent);
        if (!parent) {
            return;
        }
        list = &parent->children;
    }
    list->erase(std::remove(list->begin(), list->end(), record.handle), list->end());
}

void WindowManager::InsertTopLevel(WindowHandle window) {
    const Record* record = Find(window);
    // Removing the window first lets the same function place a new window and raise an old one
    // without a duplicate entry.
    topLevel_.erase(std::remove(topLevel_.begin(), topLevel_.end(), window), topLevel_.end());
    if (record->exStyle & ex_style::Topmost) {
        topLevel_.push_back(window);
        return;
    }
    // Ordinary windows go just below the first topmost one: with A, B and topmost T in the list, C
    // gives A, B, C, T. Without a topmost window the search returns the end, so C becomes the
    // uppermost.
    auto firstTopmost = std::find_if(topLevel_.begin(), topLevel_.end(), [this](WindowHandle other) {
        const Record* r = Find(other);
        return r && (r->exStyle & ex_style::Topmost);
    });
    topLevel_.insert(firstTopmost, window);
}

LResult WindowManager::Send(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    const Record* record = Find(window);
    if (!record) {
        // The answer 0 looks the same as that of many handlers, so a caller that must tell the two
        // apart checks Exists first, as GetWindowText does.
        return 0;
    }
    // Nothing of the record is used after the call: the handler may destroy it.
    WindowProc procedure = record->procedure;
    return procedure(window, message, wParam, lParam);
}

bool WindowManager::Post(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    return device_.loop().PostMessage(window, message, wParam, lParam);
}

void WindowManager::Broadcast(uint32_t message, WParam wParam, LParam lParam) {
    // Handlers may change the list, so a copy is walked. Windows created meanwhile do not get the
    // message, and those destroyed meanwhile are skipped by Send.
    std::vector<WindowHandle> windows = topLevel_;
    for (WindowHandle window : windows) {
        Send(window, message, wParam, lParam);
    }
}

WindowProc WindowManager::GetWindowProc(WindowHandle window) const {
    const Record* record = Find(window);
    return record ? record->procedure : nullptr;
}

WindowProc WindowManager::SetWindowProc(WindowHandle window, WindowProc procedure) {
    Record* record = Find(window);
    if (!record || !procedure) {
        return nullptr;
    }
    // The old procedure is returned so that the caller can pass messages on to it. Null means that
    // nothing was replaced.
    return std::exchange(record->procedure, procedure);
}

void* WindowManager::GetUserData(WindowHandle window) const {
    const Record* record = Find(window);
    return record ? record->userData : nullptr;
}

void* WindowManager::SetUserData(WindowHandle window, void* data) {
    Record* record = Find(window);
    // Null can mean a missing window or that no data was set before.
    return record ? std::exchange(record->userData, data) : nullptr;
}

bool WindowManager::Show(WindowHandle window, int command) {
    Record* record = Find(window);
    if (!record) {
        return false;
    }
    const bool wasShown = (record->style & style::Visible) != 0;
    const bool show = command != show::Hide;
    const bool activates = show && command != show::ShowNoActivate &&
                           command != show::ShowInPlaceNoActivate && record->parent == kNoWindow &&
                           !(record->exStyle & ex_style::NoActivate);
    // Nothing changes, so no message is sent and nothing is repainted, but showing a shown window
    // can still activate it. The result tells whether the window was shown before, not whether the
    // call worked.
    if (show == wasShown) {
        if (activates) {
            Activate(window, activate::Active);
        }
        return wasShown;
    }
    // Read before the messages go out, since their handlers may move the window.
    const Rect before = GetWindowRect(window);
    const bool wasVisible = IsVisible(window);
    if (show) {
        record->style |= style::Visible;
    } else {
        record->style &= ~style::Visible;
    }
    Send(window, msg::ShowWindow, show ? 1 : 0, 0);
    // The placement is read after msg::ShowWindow so that it includes a move made by that handler.
    WindowPosition position{window, GetPlacement(window)};
    Send(window, msg::WindowPosChanged, 0, reinterpret_cast<LParam>(&position));
    record = Find(window);
    if (!record) {
        return wasShown;
    }
    // Testing both states covers hiding as well as showing. A child whose parent is hidden is
    // visible in neither and needs no repaint.
    if (wasVisible || IsVisible(window)) {
        InvalidateScreenArea(before);
    }
    if (record->parent == kNoWindow) {
        if (activates) {
            Activate(window, activate::Active);
        } else if (!show && foreground_ == window) {
            foreground_ = kNoWindow;
            ActivateNext();
        }
    }
    return wasShown;
}

bool WindowManager::IsVisible(WindowHandle window) const {
    // Walks up to the top-level window; one hidden ancestor makes the window invisible although
    // its own style bit is set.
    for (const Record* record = Find(window); record; record = Find(record->parent)) {
        if (!(record->style & style::Visible)) {
            return false;
        }
        if (record->parent == kNoWindow) {
            return true;
        }
    }
    return false;
}

bool WindowManager::Move(WindowHandle window, const Rect& rect, bool repaint) {
    Record* record = Find(window);
    if (!record) {
        return false;
    }
    const Rect old = record->rect;
    const Rect oldScreen = GetWindowRect(window);
    const bool visible = IsVisible(window);
    // The new rectangle is stored before any message, so handlers that ask for the geometry see
    // the final state. `old` keeps the values for the comparisons below.
    record->rect = rect;
    const bool sized = old.Width() != rect.Width() || old.Height() != rect.Height();
    const bool moved = old.left != rect.left || old.top != rect.top;
    if (sized && record->windowClass &&
        (record->windowClass->style & (class_style::HorizontalRedraw | class_style::VerticalRedraw))) {
        Invalidate(window);
    }
    WindowPosition position{window, rect};
    Send(window, msg::WindowPosChanged, 0, reinterpret_cast<LParam>(&position));
    if (sized) {
        // If the handler above destroyed the window, this is an empty rectangle and Send does
        // nothing.
        Rect client = GetClientRect(window);
        Send(window, msg::Size, 0, MakeLParam(client.right, client.bottom));
    }
    if (moved && Exists(window)) {
        Send(window, msg::Move, 0, MakeLParam(rect.left, rect.top));
    }
    if (repaint && visible) {
        // The old area needs repainting too, because the move uncovers what lay beneath the
        // window.
        InvalidateScreenArea(oldScreen);
        if (Exists(window)) {
            InvalidateScreenArea(GetWindowRect(window));
        }
    }
    return true;
}

Rect WindowManager::GetPlacement(WindowHandle window) const {
    const Record* record = Find(window);
    return record ? record->rect : Rect{};
}

Point WindowManager::ClientOrigin(const Record& record) const {
    // A rectangle is relative to the parent's client area. A bordered window at (10, 20) has its
    // client origin at (11, 21), and a borderless child at (5, 5) inside it has its own at (16,
    // 26).
    Point origin{record.rect.left, record.rect.top};
    if (record.style & style::Border) {
        origin.x += 1;
        origin.y += 1;
    }
    if (const Record* parent = Find(record.parent)) {
        Point parentOrigin = ClientOrigin(*parent);
        origin.x += parentOrigin.x;
        origin.y += parentOrigin.y;
    }
    return origin;
}

Rect WindowManager::ScreenWindowRect(const Record& record) const {
    Point origin{0, 0};
    if (const Record* parent = Find(record.parent)) {
        // Only the parent's client origin counts here; the window's own border lies inside its
        // rectangle.
        origin = ClientOrigin(*parent);
    }
    return record.rect.Offset(origin.x, origin.y);
}

Rect WindowManager::ScreenClientRect(const Record& record) const {
    Point origin = ClientOrigin(record);
    Rect client = GetClientRect(record.handle);
    return client.Offset(origin.x, origin.y);
}

Rect WindowManager::GetWindowRect(WindowHandle window) const {
    const Record* record = Find(window);
    return record ? ScreenWindowRect(*record) : Rect{};
}

Rect WindowManager::GetClientRect(WindowHandle window) const {
    const Record* record = Find(window);
    if (!record) {
        return {};
    }
    // The border takes one pixel on each side, so a 100 by 50 window has a client area of 98 by
    // 48. A window smaller than its border gets zero, not a negative size.
    const int32_t frame = (record->style & style::Border) ? 2 : 0;
    return {0, 0, std::max(0, record->rect.Width() - frame), std::max(0, record->rect.Height() - frame)};
}

Point WindowManager::ClientToScreen(WindowHandle window, Point point) const {
    const Record* record = Find(window);
    if (!record) {
        return point;
    }
    Point origin = ClientOrigin(*record);
    return {point.x + origin.x, point.y + origin.y};
}

Point WindowManager::ScreenToClient(WindowHandle window, Point point) const {
    const Record* record = Find(window);
    if (!record) {
        return point;
    }
    Point origin = ClientOrigin(*record);
    return {point.x - origin.x, point.y - origin.y};
}

WindowHandle WindowManager::GetParent(WindowHandle window) const {
    const Record* record = Find(window);
    return record ? record->parent : kNoWindow;
}

std::vector<WindowHandle> WindowManager::GetChildren(WindowHandle window) const {
    const Record* record = Find(window);
    return record ? record->children : std::vector<WindowHandle>{};
}

std::vector<WindowHandle> WindowManager::GetTopLevelWindows() const {
    return topLevel_;
}

WindowHandle WindowManager::FindChild(WindowHandle parent, uint32_t id) const {
    const Record* record = Find(parent);
    if (!record) {
        return kNoWindow;
    }
    for (WindowHandle child : record->children) {
        // The lookup is used without a check because a child leaves this list before its record is
        // erased. Only direct children are searched, from the bottom up, so the lowest one with
        // the id is found.
        if (Find(child)->id == id) {
            return child;
        }
    }
    return kNoWindow;
}

WindowHandle WindowManager::FindWindow(TextView windowName) const {
    std::vector<WindowHandle> order(topLevel_.rbegin(), topLevel_.rend());
    // The vector grows inside the loop, so an index is used where an iterator would become
    // invalid. Children are appended behind the entries still waiting, which gives the top-level
    // windows first, then their children, level by level.
    for (size_t i = 0; i < order.size(); ++i) {
        const Record* record = Find(order[i]);
        if (EqualsIgnoringCase(record->name, windowName)) {
            return order[i];
        }
        order.insert(order.end(), record->children.rbegin(), record->children.rend());
    }
    return kNoWindow;
}

uint32_t WindowManager::GetId(WindowHandle window) const {
    const Record* record = Find(window);
    return record ? record->id : 0;
}

uint32_t WindowManager::GetStyle(WindowHandle window) const {
    const Record* record = Find(window);
    return record ? record->style : 0;
}

uint32_t WindowManager::GetExStyle(WindowHandle window) const {
    const Record* record = Find(window);
    return record ? record->exStyle : 0;
}

Text WindowManager::GetClassName(WindowHandle window) const {
    const Record* record = Find(window);
    return record && record->windowClass ? record->windowClass->name : Text();
}

Text WindowManager::GetWindowName(WindowHandle window) const {
    const Record* record = Find(window);
    return record ? record->name : Text();
}

bool WindowManager::SetWindowName(WindowHandle window, TextView name) {
    Record* record = Find(window);
    if (!record) {
        return false;
    }
    record->name = Text(name);
    return true;
}

Text WindowManager::GetWindowText(WindowHandle window) {
    if (!Exists(window)) {
        return {};
    }
    // The text is asked for by message rather than read from the record, so a procedure that keeps
    // its own text can answer.
    LResult length = Send(window, msg::GetTextLength, 0, 0);
    if (length <= 0 || static_cast<size_t>(length) > kMaximumWindowText) {
        return {};
    }
    // One unit more than the length, for the zero that msg::GetText writes.
    std::vector<char16_t> buffer(static_cast<size_t>(length) + 1, 0);
    LResult copied = Send(window, msg::GetText, buffer.size(), reinterpret_cast<LParam>(buffer.data()));
    // The procedure's answer is not relied on: a count beyond the length would read past the
    // buffer.
    copied = std::clamp<LResult>(copied, 0, length);
    return Text(buffer.data(), static_cast<size_t>(copied));
}

bool WindowManager::SetWindowText(WindowHandle window, TextView text) {
    if (!Exists(window) || text.size() > kMaximumWindowText) {
        return false;
    }
    // A view need not end in a zero, but the message needs one, so a copy is sent. A zero inside
    // the text ends it early at the receiver.
    Text terminated(text);
    return Send(window, msg::SetText, 0, reinterpret_cast<LParam>(terminated.c_str())) != 0;
}

void WindowManager::BringToTop(WindowHandle window) {
    Record* record = Find(window);
    if (!record) {
        return;
    }
    // Only the stacking order changes here; foreground and focus stay where they are.
    if (record->parent == kNoWindow) {
        InsertTopLevel(window);
    } else {
        Record* parent = Find(record->parent);
        auto& list = parent->children;
        list.erase(std::remove(list.begin(), list.end(), window), list.end());
        list.push_back(window);
    }
    if (IsVisible(window)) {
        InvalidateScreenArea(GetWindowRect(window));
    }
}

void WindowManager::MoveToBottom(WindowHandle window) {
    Record* record = Find(window);
    if (!record) {
        return;
    }
    const bool visible = IsVisible(window);
    if (record->parent == kNoWindow) {
        topLevel_.erase(std::remove(topLevel_.begin(), topLevel_.end(), window), topLevel_.end());
        auto position = topLevel_.begin();
        // A topmost window sinks only to the bottom of the topmost group: A, B, T1, T2 becomes A,
        // B, T2, T1 when T2 is moved.
        if (record->exStyle & ex_style::Topmost) {
            position = std::find_if(topLevel_.begin(), topLevel_.end(), [this](WindowHandle other) {
                return (Find(other)->exStyle & ex_style::Topmost) != 0;
            });
        }
        topLevel_.insert(position, window);
    } else {
        auto& list = Find(record->parent)->children;
        list.erase(std::remove(list.begin(), list.end(), window), list.end());
        list.insert(list.begin(), window);
    }
    if (visible) {
        InvalidateScreenArea(GetWindowRect(window));
    }
}

WindowHandle WindowManager::TopLevelOf(WindowHandle window) const {
    const Record* record = Find(window);
    while (record && record->parent != kNoWindow) {
        window = record->parent;
        record = Find(window);
    }
    return record ? window : kNoWindow;
}

bool WindowManager::IsInside(WindowHandle window, WindowHandle ancestor) const {
    for (const Record* record = Find(window); record; record = Find(record->parent)) {
        // A window counts as being inside itself, which lets DestroyTree treat the window and its
        // descendants alike.
        if (record->handle == ancestor) {
            return true;
        }
    }
    return false;
}

bool WindowManager::SetTimer(WindowHandle window, uint32_t id, uint32_t milliseconds) {
    const Record* record = Find(window);
    // DestroyTree clears the timers once; one set by a later handler would outlive its window.
    if (!record || record->destroying) {
        return false;
    }
    device_.loop().SetTimer(window, id, milliseconds);
    return true;
}

bool WindowManager::KillTimer(WindowHandle window, uint32_t id) {
    return device_.loop().KillTimer(window, id);
}

uint32_t WindowManager::RegisterMessage(TextView name) {
    if (name.empty()) {
        return 0;
    }
    Text folded = FoldedCopy(name);
    for (size_t i = 0; i < registeredMessages_.size(); ++i) {
        if (registeredMessages_[i] == folded) {
            // The number is the position in the list, so entries must never be removed or
            // reordered. Folding the name first gives spellings that differ only in case the same
            // number.
            return static_cast<uint32_t>(msg::FirstRegistered + i);
        }
    }
    // The range includes both ends: with numbers 10 to 12, sizes 0 to 2 pass and size 3 is
    // refused.
    if (registeredMessages_.size() > msg::LastRegistered - msg::FirstRegistered) {
        return 0;
    }
    registeredMessages_.push_back(std::move(folded));
    return static_cast<uint32_t>(msg::FirstRegistered + registeredMessages_.size() - 1);
}

} // namespace platform
