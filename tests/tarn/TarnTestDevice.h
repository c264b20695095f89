// Test helper: a fresh current device of a chosen screen size with host
// access to its files, and the program folder of the full-screen keyboard.
#pragma once

#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "tarn/ProgramFolder.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace tarn::testing {

class TarnDevice {
  public:
    TarnDevice(const TarnDevice&) = delete;
    TarnDevice& operator=(const TarnDevice&) = delete;
    explicit TarnDevice(int32_t width = 240, int32_t height = 320)
        : device_(std::make_unique<platform::Device>(platform::DeviceConfig{width, height, 96, {}})) {
        device_->MakeCurrent();
        SetProgramFolder(u"\\Norvane Keyboard\\Plinth\\");
    }
    ~TarnDevice() { SetProgramFolder(u""); }

    platform::Device& device() { return *device_; }

    void WriteHostFile(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path path = device_->root() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

  private:
    std::unique_ptr<platform::Device> device_;
};

// UTF-16 little-endian bytes of a text.
inline std::string Utf16Bytes(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

} // namespace tarn::testing
