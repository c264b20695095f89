#include "tarn_engine/TextBridge.h"

#include "platform/Device.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/WindowManager.h"

namespace tarn_engine {

namespace {

using platform::LParam;
using platform::LResult;
using platform::WindowHandle;
using platform::WParam;

// One copy per loaded library: the foreground window's own procedure while
// the bridge stands in for it, and whether the last copy took a selection.
platform::WindowProc g_savedProcedure = nullptr;
int32_t g_copied = 0;

LResult BridgeProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    platform::Device& device = platform::Device::Current();
    platform::WindowManager& windows = device.windows();
    if (message == kPasteMessage) {
        WindowHandle focus = windows.GetFocus();
        if (focus != platform::kNoWindow) {
            windows.Send(focus, platform::msg::Paste, 0, 0);
            device.loop().Sleep(kPasteWaitMilliseconds);
        }
        return static_cast<LResult>(focus);
    }
    if (message == kCopyMessage) {
        WindowHandle focus = windows.GetFocus();
        if (focus == platform::kNoWindow) {
            return 1;
        }
        g_copied = 0;
        int32_t start = -1;
        int32_t end = -1;
        windows.Send(focus, platform::msg::EM_GETSEL, reinterpret_cast<WParam>(&start),
                     reinterpret_cast<LParam>(&end));
        if (start == -1 || start == end) {
            return 0;
        }
        windows.Send(focus, platform::msg::Copy, 0, 0);
        g_copied = 1;
        return 1;
    }
    if (!g_savedProcedure) {
        return platform::DefaultWindowProc(window, message, wParam, lParam);
    }
    return g_savedProcedure(window, message, wParam, lParam);
}

// Sends the message to the foreground window with the bridge standing in
// for its procedure. Nothing is sent when the procedure cannot be replaced.
void SendThroughBridge(uint32_t message) {
    platform::WindowManager& windows = platform::Device::Current().windows();
    WindowHandle window = windows.GetForegroundWindow();
    g_savedProcedure = windows.SetWindowProc(window, &BridgeProcedure);
    if (!g_savedProcedure) {
        return;
    }
    windows.Send(window, message, 0, 0);
    // The window may be gone after the message; putting the procedure back
    // then changes nothing.
    windows.SetWindowProc(window, g_savedProcedure);
    g_savedProcedure = nullptr;
}

} // namespace

int32_t SendText() {
    SendThroughBridge(kPasteMessage);
    return 1;
}

int32_t GetSelText() {
    g_copied = 0;
    SendThroughBridge(kCopyMessage);
    return g_copied != 0 ? 1 : 0;
}

} // namespace tarn_engine
