// The device: every piece of state the stand-in platform keeps lives in one
// Device object, so that a test can make a fresh device and throw it away.
//
// Code running "on the device" (Quillet, Tarn, setup, Ambit, the Notes
// program) reaches the platform through Device::Current(). The handheld and
// each test make exactly one device current at a time; the libraries that
// are loaded at run time share it because the platform is one shared
// library.
#pragma once

#include "platform/Forward.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace platform {

struct DeviceConfig {
    int32_t screenWidth = 240;
    int32_t screenHeight = 320;
    int32_t dpi = 96;
    // The host folder that holds the device's file system. Empty means a
    // fresh temporary folder owned (and removed) by the device.
    std::filesystem::path root;
};

class Device {
  public:
    explicit Device(DeviceConfig config = {});
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The current device. Calling Current() with none current is a
    // programming error and aborts with a message.
    static Device& Current();
    static Device* CurrentOrNull();
    // Makes this device current; the destructor clears it again.
    void MakeCurrent();

    const DeviceConfig& config() const { return config_; }
    const std::filesystem::path& root() const { return root_; }

    Clock& clock() { return *clock_; }
    EventLoop& loop() { return *loop_; }
    Screen& screen() { return *screen_; }
    WindowManager& windows() { return *windows_; }
    FontCatalog& fonts() { return *fonts_; }
    Registry& registry() { return *registry_; }
    FileSystem& files() { return *files_; }
    Clipboard& clipboard() { return *clipboard_; }
    Shell& shell() { return *shell_; }
    MessageBoxes& boxes() { return *boxes_; }
    Sounds& sounds() { return *sounds_; }
    ModuleLoader& modules() { return *modules_; }

  private:
    DeviceConfig config_;
    std::filesystem::path root_;
    bool ownsRoot_ = false;
    // Declared in construction order; destroyed in reverse.
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<FileSystem> files_;
    std::unique_ptr<Registry> registry_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<EventLoop> loop_;
    std::unique_ptr<WindowManager> windows_;
    std::unique_ptr<FontCatalog> fonts_;
    std::unique_ptr<Clipboard> clipboard_;
    std::unique_ptr<MessageBoxes> boxes_;
    std::unique_ptr<Sounds> sounds_;
    std::unique_ptr<ModuleLoader> modules_;
    std::unique_ptr<Shell> shell_;
};

} // namespace platform
