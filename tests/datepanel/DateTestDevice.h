// Test helper: a fresh device with the module state reset, the device clock
// at a known local time, and a parent window at the bottom of the screen
// that the rows and panels are made in. The parent remembers which child
// last told it of a tap.
#pragma once

#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/WindowManager.h"
#include "quillet/datepanel/DateTimeCtrl.h"
#include "quillet/host/ModuleState.h"
#include "skin/ModuleValues.h"

#include <gtest/gtest.h>

namespace quillet::testing {

class ParentWindow : public platform::Window {
  public:
    platform::WindowHandle tapped = platform::kNoWindow;
    int32_t taps = 0;

  protected:
    platform::LResult WindowProcedure(uint32_t message, platform::WParam wParam,
                                      platform::LParam lParam) override {
        if (message == DateTimeCtrl::kTappedMessage) {
            tapped = static_cast<platform::WindowHandle>(wParam);
            ++taps;
            return 0;
        }
        return Window::WindowProcedure(message, wParam, lParam);
    }
};

class DateTestDevice : public ::testing::Test {
  public:
    DateTestDevice(const DateTestDevice&) = delete;
    DateTestDevice& operator=(const DateTestDevice&) = delete;

  protected:
    explicit DateTestDevice(const platform::DeviceConfig& config = {}) : device_(config) {
        device_.MakeCurrent();
        ResetModuleState();
        skin::Module().SetScreen(config.screenHeight, config.dpi);
        scale_ = DisplayScale();
        origin_ = {0, config.screenHeight - 80 * scale_};
        device_.clock().SetLocalTime({2005, 3, 5, 8, 7, 0});
        parent_.Create(u"Parent", platform::style::Popup | platform::style::Visible,
                       {origin_.x, origin_.y, origin_.x + 240 * scale_, origin_.y + 80 * scale_},
                       platform::kNoWindow, 0);
    }

    ~DateTestDevice() override { parent_.Destroy(); }

    void Settle() { device_.loop().RunUntilIdle(); }

    platform::Device device_;
    int32_t scale_ = 1;
    platform::Point origin_;
    ParentWindow parent_;
};

} // namespace quillet::testing
