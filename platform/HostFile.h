// Reading a whole host file into memory, the one way every part of the
// system does it. A file that is not a regular file (a folder, a FIFO, a
// device) counts as missing and is never waited on; a file larger than the
// caller's limit for its kind of file is refused as damaged, before any
// memory is taken for it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace platform {

enum class HostFileError {
    None,
    Missing,    // no such file, or not a regular file
    TooLarge,   // larger than the limit
    Unreadable, // no permission, a read error, or not enough memory
};

struct HostFileBytes {
    std::optional<std::string> bytes;
    HostFileError error = HostFileError::None;

    // A sentence about the failure, naming `what` ("the script x.txt").
    std::string Describe(const std::string& what) const;
};

struct HostFileOptions {
    uint64_t maxBytes{};
    // Links are refused when false (device files); host files given by the
    // user (scripts, package lists) may be links.
    bool followLinks = true;
};

HostFileBytes ReadHostFile(const std::filesystem::path& path, HostFileOptions options);

// The same with only the bytes, for callers that treat every failure alike.
std::optional<std::string> ReadHostFileBytes(const std::filesystem::path& path, uint64_t maxBytes);

// The status of the host path itself (a link is not followed); nullopt when
// nothing is there.
std::optional<struct stat> StatWithoutFollowing(const std::filesystem::path& path);

} // namespace platform
