// The record an installation keeps of the files it wrote: for each device
// file, the stamp (size and change time) of the package's file it came
// from and of the device file as written. A later start tells by it what a
// newer program brings (its file's stamp differs) from what the user
// changed (the device file's stamp differs), so that it installs the one
// and keeps the other.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace device {

struct FileStamp {
    uint64_t size = 0;
    int64_t changed = 0; // modification time, nanoseconds

    bool operator==(const FileStamp&) const = default;
};

// The stamp of a host file; none when it is not a regular file.
std::optional<FileStamp> StampOf(const std::filesystem::path& host);

struct InstalledFile {
    FileStamp source;
    FileStamp written;
};

// By device path as the package list gives it.
using InstalledFiles = std::map<std::string, InstalledFile>;

// One line a file: "SIZE CHANGED SIZE CHANGED PATH". Lines that cannot be
// read are left out, so that their files count as never recorded.
InstalledFiles ParseInstalledFiles(const std::string& text);
std::string FormatInstalledFiles(const InstalledFiles& files);

} // namespace device
