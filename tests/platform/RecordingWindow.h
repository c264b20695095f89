// Test support: a window procedure that records every message it gets into
// a shared log, and may react to chosen messages. The recorder is the
// window's user data.
#pragma once

#include "platform/Device.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/Screen.h"
#include "platform/WindowManager.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace platform::test_support {

struct Entry {
    WindowHandle window;
    uint32_t message;
    WParam wParam;
    LParam lParam;
    friend bool operator==(const Entry&, const Entry&) = default;
};

struct Recorder {
    std::vector<Entry> log;
    // Answers a message instead of the default handling when it returns a value.
    std::function<std::optional<LResult>(WindowHandle, uint32_t, WParam, LParam)> react;

    // The messages of one kind, in order, with their windows.
    std::vector<WindowHandle> WindowsGetting(uint32_t message) const {
        std::vector<WindowHandle> windows;
        for (const Entry& entry : log) {
            if (entry.message == message) {
                windows.push_back(entry.window);
            }
        }
        return windows;
    }
    std::vector<Entry> Only(uint32_t message) const {
        std::vector<Entry> entries;
        for (const Entry& entry : log) {
            if (entry.message == message) {
                entries.push_back(entry);
            }
        }
        return entries;
    }
};

inline LResult RecordingProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    auto* recorder = static_cast<Recorder*>(Device::Current().windows().GetUserData(window));
    if (recorder) {
        recorder->log.push_back({window, message, wParam, lParam});
        if (recorder->react) {
            if (std::optional<LResult> answer = recorder->react(window, message, wParam, lParam)) {
                return *answer;
            }
        }
    }
    return DefaultWindowProc(window, message, wParam, lParam);
}

inline WindowHandle MakeWindow(Recorder& recorder, Rect rect, WindowHandle parent = kNoWindow,
                               uint32_t exStyle = 0, uint32_t id = 0, TextView name = {},
                               uint32_t extraStyle = 0, TextView className = {}) {
    CreateInfo info;
    info.className = className;
    info.windowName = name;
    info.style = style::Visible | (parent ? style::Child : 0) | extraStyle;
    info.exStyle = exStyle;
    info.rect = rect;
    info.parent = parent;
    info.id = id;
    info.procedure = &RecordingProcedure;
    info.userData = &recorder;
    return Device::Current().windows().Create(info);
}

// A fresh current device for each test, with a recorder that outlives its
// windows. Fixtures whose handlers use more of their own state destroy the
// windows in their destructor.
class DeviceTest : public ::testing::Test {
  protected:
    DeviceTest() { device.MakeCurrent(); }
    WindowManager& windows() { return device.windows(); }
    EventLoop& loop() { return device.loop(); }

    Recorder recorder;
    Device device;
};

} // namespace platform::test_support
