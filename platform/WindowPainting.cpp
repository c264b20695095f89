// The window manager's invalidation and painting: invalid areas of each
// window, the order in which windows paint, the drawing contexts clipped to
// what of a window is visible, and the frames of framed windows.
#include "platform/Device.h"
#include "platform/Messages.h"
#include "platform/Screen.h"
#include "platform/WindowManager.h"

#include <algorithm>

namespace platform {

// Merges the area into the window's single waiting rectangle; nothing is painted here. An area
// wholly outside the client area still returns true, since false is kept for an unknown window.
bool WindowManager::Invalidate(WindowHandle window, std::optional<Rect> area, bool erase) {
    Record* record = Find(window);
    if (!record) {
        return false;
    }
    const Rect client = GetClientRect(window);
    const Rect part = area ? area->Intersect(client) : client;
    if (part.IsEmpty()) {
        return true;
    }
    record->invalid = record->invalid.Union(part);
    // Once asked for, erasing stays asked for until the area is taken: a call with true followed
    // by one with false still erases the whole merged area.
    record->erase = record->erase || erase;
    return true;
}

void WindowManager::InvalidateScreenArea(const Rect& area) {
    if (area.IsEmpty()) {
        return;
    }
    // Windows covered by others are marked as well; their covers are cut out only when MakeContext
    // builds the clip.
    for (auto& [handle, record] : windows_) {
        if (record->destroying || !IsVisible(handle)) {
            continue;
        }
        if (ScreenWindowRect(*record).Intersect(area).IsEmpty()) {
            continue;
        }
        if (record->style & style::Border) {
            record->frameDirty = true;
        }
        const Rect client = ScreenClientRect(*record);
        const Rect part = client.Intersect(area);
        if (!part.IsEmpty()) {
            Point origin = ClientOrigin(*record);
            // The part is in screen coordinates, the waiting area in client ones: with the client
            // origin at (10, 20), a part starting at (15, 30) is merged as starting at (5, 10).
            record->invalid = record->invalid.Union(part.Offset(-origin.x, -origin.y));
            record->erase = true;
        }
    }
}

Rect WindowManager::GetInvalidArea(WindowHandle window) const {
    const Record* record = Find(window);
    return record ? record->invalid : Rect{};
}

// Narrows the client rectangle by each ancestor's client rectangle and last by the screen, so the
// result can be empty. Windows lying on top are not taken off here; ForEachOccluder reports those.
Rect WindowManager::VisibleClientRect(const Record& record) const {
    Rect visible = ScreenClientRect(record);
    for (const Record* ancestor = Find(record.parent); ancestor; ancestor = Find(ancestor->parent)) {
        visible = visible.Intersect(ScreenClientRect(*ancestor));
    }
    return visible.Intersect(device_.screen().Bounds());
}

// Reports the visible children, then climbs to the top level and at each step reports the visible
// siblings later in the list, which lie above. With siblings A, B, C and the record inside B, only
// C is reported at that step. The rectangles are in screen coordinates and may miss the record
// entirely. Only a cover's own Visible bit is tested, so callers first make sure that the record
// itself is visible.
template <typename Cover> void WindowManager::ForEachOccluder(const Record& record, Cover&& cover) const {
    for (WindowHandle child : record.children) {
        const Record* childRecord = Find(child);
        if (childRecord->style & style::Visible) {
            cover(ScreenWindowRect(*childRecord));
        }
    }
    for (const Record* level = &record; level; level = Find(level->parent)) {
        const std::vector<WindowHandle>& siblings =
            level->parent == kNoWindow ? topLevel_ : Find(level->parent)->children;
        auto self = std::find(siblings.begin(), siblings.end(), level->handle);
        if (self == siblings.end()) {
            continue;
        }
        for (auto it = self + 1; it != siblings.end(); ++it) {
            const Record* above = Find(*it);
            if (above->style & style::Visible) {
                cover(ScreenWindowRect(*above));
            }
        }
    }
}

std::vector<Rect> WindowManager::Occluders(const Record& record) const {
    std::vector<Rect> covers;
    ForEachOccluder(record, [&](const Rect& cover) { covers.push_back(cover); });
    return covers;
}

DrawingContext WindowManager::MakeContext(const Record& record, std::optional<Rect> clientArea) {
    const Point origin = ClientOrigin(record);
    Rect clip = IsVisible(record.handle) ? VisibleClientRect(record) : Rect{};
    if (clientArea) {
        clip = clip.Intersect(clientArea->Offset(origin.x, origin.y));
    }
    DrawingContext context(device_.screen().bitmap(), origin, clip);
    if (!clip.IsEmpty()) {
        // Every key press makes a context: the covers are taken as found.
        ForEachOccluder(record, [&](const Rect& cover) {
            // The clip is in screen coordinates but the context takes client ones, hence the shift
            // back by the origin.
            if (!cover.Intersect(clip).IsEmpty()) {
                context.ExcludeClipRect(cover.Offset(-origin.x, -origin.y));
            }
        });
        // What it draws, not all it may draw on, is what changes.
        context.ReportDrawingTo(device_.screen());
    }
    return context;
}

// While PaintWindow is sending, the waiting area has already moved to paintArea, so repeated calls
// get that same clip. Otherwise the waiting area is taken and cleared here together with the erase
// flag, without sending msg::EraseBackground.
DrawingContext WindowManager::BeginPaint(WindowHandle window) {
    Record* record = Find(window);
    if (!record) {
        return DrawingContext(device_.screen().bitmap(), {0, 0}, Rect{});
    }
    if (record->painting) {
        return MakeContext(*record, record->paintArea);
    }
    const Rect area = record->invalid;
    record->invalid = {};
    record->erase = false;
    return MakeContext(*record, area);
}

void WindowManager::EndPaint(WindowHandle window) {}

DrawingContext WindowManager::GetWindowContext(WindowHandle window) {
    const Record* record = Find(window);
    if (!record) {
        return DrawingContext(device_.screen().bitmap(), {0, 0}, Rect{});
    }
    return MakeContext(*record, std::nullopt);
}

void WindowManager::CollectPaintOrder(WindowHandle window, std::vector<WindowHandle>& order) const {
    order.push_back(window);
    for (WindowHandle child : Find(window)->children) {
        CollectPaintOrder(child, order);
    }
}

std::vector<WindowHandle> WindowManager::PaintOrder() const {
    std::vector<WindowHandle> order;
    for (WindowHandle window : topLevel_) {
        CollectPaintOrder(window, order);
    }
    return order;
}

void WindowManager::DrawFrame(const Record& record) {
    Rect frame = ScreenWindowRect(record);
    Rect clip = frame;
    // The frame lies outside the window's own client area, so the parent's visible client area
    // limits it instead.
    if (const Record* parent = Find(record.parent)) {
        clip = clip.Intersect(VisibleClientRect(*parent));
    }
    clip = clip.Intersect(device_.screen().Bounds());
    if (clip.IsEmpty() || !IsVisible(record.handle)) {
        return;
    }
    DrawingContext context(device_.screen().bitmap(), {0, 0}, clip);
    std::vector<Rect> covers = Occluders(record);
    for (const Rect& cover : covers) {
        // The window's own children lie inside the frame, not over it.
        context.ExcludeClipRect(cover);
    }
    context.ReportDrawingTo(device_.screen());
    context.FrameRect(frame, Rgb(0, 0, 0));
}

bool WindowManager::PaintWindow(WindowHandle window) {
    Record* record = Find(window);
    if (!record || record->destroying || !IsVisible(window) ||
        (record->invalid.IsEmpty() && !record->frameDirty)) {
        return false;
    }
    if (record->style & style::Border) {
        DrawFrame(*record);
    }
    record->frameDirty = false;
    // Taken and cleared before the messages go out, so that whatever the handlers invalidate is
    // kept for a later pass.
    const Rect area = record->invalid;
    const bool erase = record->erase;
    record->invalid = {};
    record->erase = false;
    if (area.IsEmpty()) {
        return true;
    }
    const bool caretHere = caret_.window == window;
    // The caret is an inversion of the pixels under it, so it comes off before they change and is
    // drawn again afterwards.
    if (caretHere) {
        EraseCaret();
    }
    record->painting = true;
    record->paintArea = area;
    if (erase) {
        DrawingContext context = MakeContext(*record, area);
        Send(window, msg::EraseBackground, reinterpret_cast<WParam>(&context), 0);
    }
    if (Exists(window)) {
        Send(window, msg::Paint, 0, 0);
    }
    // Either handler may have destroyed the window and its record, so the old pointer must not be
    // used again.
    record = Find(window);
    if (record) {
        record->painting = false;
        if (caretHere) {
            DrawCaret();
        }
    }
    return true;
}

// Paints at most one window per call. Parents come before their children and lower windows before
// higher ones.
bool WindowManager::PaintNext() {
    for (WindowHandle window : PaintOrder()) {
        if (PaintWindow(window)) {
            return true;
        }
    }
    return false;
}

bool WindowManager::Update(WindowHandle window) {
    if (!Exists(window)) {
        return false;
    }
    std::vector<WindowHandle> order;
    CollectPaintOrder(window, order);
    // The order was collected beforehand; a window that an earlier handler destroyed is turned
    // down by PaintWindow.
    for (WindowHandle each : order) {
        PaintWindow(each);
    }
    return true;
}

} // namespace platform
