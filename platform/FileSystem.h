// The device's file system: device paths ("\Windows\Quillet.dll", either
// slash accepted) map into one host folder, the device root. Each part of a
// path is matched against the host folder without regard to case, so
// "\A\b.TXT" finds a/B.txt. No path, however written (".." parts, links,
// absolute host paths), reaches outside the root: such a path fails.
//
// Failures are results (false, nullopt, empty lists); nothing throws.
#pragma once

#include "platform/Forward.h"
#include "platform/HostFile.h"
#include "platform/Text.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace platform {

// Attribute bits, with the device's values.
namespace file_attribute {
constexpr uint32_t ReadOnly = 0x01;
constexpr uint32_t Hidden = 0x02;
constexpr uint32_t Directory = 0x10;
constexpr uint32_t Normal = 0x80;
} // namespace file_attribute

struct FileEntry {
    Text name;           // the host file's own name, as stored
    uint32_t attributes; // file_attribute bits
    uint64_t size;
};

class FileSystem {
  public:
    explicit FileSystem(Device& device);

    // The host path of a device path: existing parts are found without
    // regard to case, missing parts are taken as written. nullopt when the
    // path would leave the root or passes through a link.
    std::optional<std::filesystem::path> HostPath(TextView devicePath) const;
    // The host path of an existing device file or folder with its status
    // as lstat gives it; nullopt when HostPath gives none or nothing is
    // there.
    struct HostStatus {
        std::filesystem::path path;
        struct stat info;
    };
    std::optional<HostStatus> Status(TextView devicePath) const;

    // A folder held open for many look-ups of the files directly in it:
    // each costs one call relative to the folder and never passes a link.
    class Folder {
      public:
        Folder(Folder&& other) noexcept;
        Folder& operator=(Folder&& other) noexcept;
        Folder(const Folder&) = delete;
        Folder& operator=(const Folder&) = delete;
        ~Folder();

        // What Status gives for a device path of a file directly in the
        // folder, when its name is spelled as stored and not a link;
        // nullopt otherwise, and then Status decides.
        std::optional<HostStatus> Status(TextView devicePath) const;

      private:
        friend class FileSystem;
        Folder(Text rootText, Text devicePath, int descriptor, std::filesystem::path path);

        // The device root's host path as text, for the check of
        // FileSystem::SpellsOutRoot.
        Text rootText_;
        Text devicePath_;
        int descriptor_ = -1;
        std::filesystem::path path_;
    };
    // nullopt when HostPath gives no existing folder for the path, or one
    // that cannot be held open without passing a link.
    std::optional<Folder> OpenFolder(TextView devicePath) const;

    // The whole file; nullopt when it is missing, not a regular file, or
    // larger than `maxBytes` (callers pass the limit of their kind of file).
    static constexpr uint64_t kDefaultMaxRead = uint64_t{16} << 20;
    std::optional<std::string> ReadFile(TextView path, uint64_t maxBytes = kDefaultMaxRead) const;
    // The same, saying why a file could not be read.
    HostFileBytes Read(TextView path, uint64_t maxBytes) const;
    // Writes a temporary file beside the target and renames it over the
    // target, so a failure never leaves a half-written file. Temporary files
    // an interrupted write left in the folder are removed on its first write.
    bool WriteFile(TextView path, std::string_view bytes);
    // The same without waiting for the bytes to reach the disk: the file is
    // still the old or the new whole after a crash of the program, but not
    // necessarily after a power loss. For files that can be made again (a
    // package's files, which the installer copies again when they differ).
    bool WriteFileUnflushed(TextView path, std::string_view bytes);

    bool Exists(TextView path) const;
    // The size of a regular file; nullopt for a folder or a missing file.
    std::optional<uint64_t> FileSize(TextView path) const;
    bool IsDirectory(TextView path) const;
    // Creates the folder and any missing parents; true when it exists after.
    bool CreateDirectory(TextView path);
    bool DeleteFile(TextView path);
    // Only an empty folder.
    bool RemoveDirectory(TextView path);
    bool CopyFile(TextView from, TextView to, bool failIfExists);
    bool MoveFile(TextView from, TextView to);
    std::optional<uint32_t> GetAttributes(TextView path) const;
    bool SetAttributes(TextView path, uint32_t attributes);

    // The entries of one folder whose names match the wildcard pattern of
    // the last part ("\SIP\Skins\*.sip"; '*' and '?', without regard to
    // case), sorted by name.
    std::vector<FileEntry> FindFiles(TextView pattern) const;

    // Copies a host file into the device (used by the package installer),
    // creating the missing folders of the device path, unflushed (see
    // WriteFileUnflushed). On failure `reason`
    // (may be null) says why.
    static constexpr uint64_t kMaxImportSize = uint64_t{256} << 20;
    // `replaced` (may be null) tells whether the device file existed before.
    // `newInFolder` says the caller knows that the folder holds no file of
    // that name in any case (it made the folder and every file in it), so
    // the folder is not read to find one.
    bool ImportHostFile(const std::filesystem::path& host, TextView devicePath, std::string* reason = nullptr,
                        bool* replaced = nullptr, bool newInFolder = false);

    // Whether a device path is well formed (not too long, no character a
    // file name cannot hold, no ".." part), without looking at the files.
    static bool IsValidPath(TextView path);

  private:
    // HostPath, with the last part taken as written when `lastIsNew`.
    std::optional<std::filesystem::path> HostPathOf(TextView devicePath, bool lastIsNew) const;
    // Whether a path spells out the root's own host path, which is refused.
    bool SpellsOutRoot(TextView devicePath) const;
    static bool SpellsOut(const Text& rootText, TextView devicePath);
    const Text& RootText() const;
    // HostPathOf, with the status of what the path names when it is there
    // (`statusFilled` tells whether `info` was filled on the way).
    std::optional<std::filesystem::path> Resolve(TextView devicePath, bool lastIsNew, struct stat* info,
                                                 bool* statusFilled) const;
    void RemoveStaleTemporaries(const std::filesystem::path& folder);
    bool Write(TextView path, std::string_view bytes, bool flush);
    bool WriteHost(const std::filesystem::path& host, std::string_view bytes, bool flush);
    // The same with the temporary file's bytes written by `fill`.
    bool WriteHostWith(const std::filesystem::path& host, const std::function<bool(int fd)>& fill,
                       bool flush);

    Device& device_;
    std::set<std::string> cleanedFolders_;
    // The root's host path as text, made at the first look-up.
    mutable Text rootText_;
};

} // namespace platform
