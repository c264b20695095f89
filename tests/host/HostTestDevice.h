// Test helper: a fresh current device with the input method's module state
// reset, the registry key "CLSID" that every device has, and a stand-in for
// the soft input panel's window whose procedure counts what it receives.
#pragma once

#include "platform/Device.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/WindowManager.h"
#include "quillet/host/ModuleState.h"

#include <gtest/gtest.h>
#include <map>
#include <utility>

namespace quillet::testing {

class HostTestDevice : public ::testing::Test {
  public:
    HostTestDevice(const HostTestDevice&) = delete;
    HostTestDevice& operator=(const HostTestDevice&) = delete;

  protected:
    explicit HostTestDevice(platform::DeviceConfig config = {}) : device_(std::move(config)) {
        device_.MakeCurrent();
        ResetModuleState();
        platform::RegistryKey key = 0;
        device_.registry().CreateKey(platform::registry_root::ClassesRoot, u"CLSID", &key);
        device_.registry().CloseKey(key);
        PanelMessages().clear();
    }
    ~HostTestDevice() override { ResetModuleState(); }

    // Messages the panel window's own procedure got, by number.
    static std::map<uint32_t, int>& PanelMessages() {
        static std::map<uint32_t, int> messages;
        return messages;
    }

    static platform::LResult PanelProcedure(platform::WindowHandle window, uint32_t message,
                                            platform::WParam wParam, platform::LParam lParam) {
        ++PanelMessages()[message];
        return platform::DefaultWindowProc(window, message, wParam, lParam);
    }

    platform::WindowHandle CreatePanelWindow() {
        platform::CreateInfo info;
        info.windowName = u"SipPanel";
        info.style = platform::style::Popup | platform::style::Visible;
        info.rect = {0, 240, 240, 320};
        info.procedure = &PanelProcedure;
        return device_.windows().Create(info);
    }

    void SetInstallPath(platform::TextView folder) {
        platform::RegistryKey key = 0;
        device_.registry().CreateKey(platform::registry_root::CurrentUser, u"Software\\Norvane\\Quillet",
                                     &key);
        device_.registry().SetValue(key, u"install_path", platform::registry_type::String, folder.data(),
                                    static_cast<uint32_t>(folder.size() * sizeof(char16_t)));
        device_.registry().CloseKey(key);
    }

    platform::Device device_;
};

} // namespace quillet::testing
