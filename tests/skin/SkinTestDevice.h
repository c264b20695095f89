// Test helper: a fresh current device with the module values reset, and
// host-side access to its files so that tests set up and inspect them
// without going through the code under test.
#pragma once

#include "platform/Device.h"
#include "skin/ModuleValues.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>

namespace skin::testing {

class SkinTestDevice : public ::testing::Test {
  public:
    SkinTestDevice(const SkinTestDevice&) = delete;
    SkinTestDevice& operator=(const SkinTestDevice&) = delete;

  protected:
    SkinTestDevice() {
        device_.MakeCurrent();
        ResetModuleValues();
    }
    ~SkinTestDevice() override { ResetModuleValues(); }

    // A path below the device root, written with forward slashes.
    std::filesystem::path HostPath(const std::string& relative) const { return device_.root() / relative; }

    void WriteHostFile(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path path = HostPath(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::optional<std::string> ReadHostFile(const std::string& relative) const {
        std::ifstream in(HostPath(relative), std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    platform::Device device_;
};

} // namespace skin::testing
