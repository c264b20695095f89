// The window manager's caret: one caret on the device, owned by one window,
// drawn by inverting its rectangle on the screen and inverted back before
// the window paints or the caret moves.
#include "platform/Device.h"
#include "platform/Screen.h"
#include "platform/WindowManager.h"

namespace platform {

bool WindowManager::CreateCaret(WindowHandle window, Size size) {
    if (!Exists(window) || size.cx <= 0 || size.cy <= 0) {
        return false;
    }
    // The old caret goes first, whichever window owns it, so that its inverted pixels are
    // restored.
    DestroyCaret();
    // The hide count starts at 1, so a new caret stays hidden until ShowCaret is called.
    caret_ = Caret{window, size, {}, 1, false};
    return true;
}

bool WindowManager::DestroyCaret() {
    if (caret_.window == kNoWindow) {
        return false;
    }
    EraseCaret();
    caret_ = Caret{};
    return true;
}

bool WindowManager::ShowCaret(WindowHandle window) {
    if (caret_.window == kNoWindow || caret_.window != window) {
        return false;
    }
    // The count stops at zero, so extra calls are not saved up. A new caret hidden twice has count
    // 3 and needs three calls to appear.
    if (caret_.hideCount > 0) {
        --caret_.hideCount;
    }
    DrawCaret();
    return true;
}

bool WindowManager::HideCaret(WindowHandle window) {
    if (caret_.window == kNoWindow || caret_.window != window) {
        return false;
    }
    EraseCaret();
    ++caret_.hideCount;
    return true;
}

bool WindowManager::SetCaretPosition(Point clientPoint) {
    if (caret_.window == kNoWindow) {
        return false;
    }
    // Inverting twice restores the pixels only on the same rectangle, so the caret must be erased
    // before its position changes.
    EraseCaret();
    caret_.position = clientPoint;
    DrawCaret();
    return true;
}

std::optional<Point> WindowManager::GetCaretPosition() const {
    if (caret_.window == kNoWindow) {
        return std::nullopt;
    }
    return caret_.position;
}

void WindowManager::EraseCaret() {
    if (!caret_.drawn) {
        return;
    }
    // Cleared even if the window is no longer found, since there is then nothing to restore.
    caret_.drawn = false;
    if (const Record* record = Find(caret_.window)) {
        DrawingContext context = MakeContext(*record, std::nullopt);
        context.PatBlt({caret_.position.x, caret_.position.y, caret_.position.x + caret_.size.cx,
                        caret_.position.y + caret_.size.cy},
                       raster_op::DstInvert);
    }
}

void WindowManager::DrawCaret() {
    const Record* record = Find(caret_.window);
    // A caret already drawn must not be drawn again, because the second inversion would remove it.
    // A painting window is skipped as well.
    if (caret_.drawn || caret_.hideCount > 0 || !record || record->painting || !IsVisible(caret_.window)) {
        return;
    }
    caret_.drawn = true;
    DrawingContext context = MakeContext(*record, std::nullopt);
    context.PatBlt({caret_.position.x, caret_.position.y, caret_.position.x + caret_.size.cx,
                    caret_.position.y + caret_.size.cy},
                   raster_op::DstInvert);
}

} // namespace platform
