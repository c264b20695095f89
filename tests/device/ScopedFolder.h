// Test helper: a folder below the system's temporary folder, named by a
// prefix and the process id, made empty when the helper is made and removed
// with everything in it when the helper goes, also when a failed assertion
// ends the test early.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace quillet::testing {

class ScopedFolder {
  public:
    explicit ScopedFolder(const std::string& prefix)
        : path_(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
    }
    ~ScopedFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScopedFolder(const ScopedFolder&) = delete;
    ScopedFolder& operator=(const ScopedFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

} // namespace quillet::testing
