// How the file system finds the host path of a device path. Device paths
// are resolved one part at a time below the device root. The strict rules:
// every ".." part is refused (even one that would stay inside the root),
// "." and empty parts are skipped, a part that is a link on the host refuses
// the whole path, and characters that no device file name can hold (':'
// among them, so drive letters fail) refuse it too. Host paths that spell
// out the root itself are refused, so an absolute host path is never taken
// for a device path by accident.
#include "platform/Device.h"
#include "platform/DevicePath.h"
#include "platform/FileSystem.h"
#include "platform/HostFile.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

namespace fs = std::filesystem;

bool IsLink(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

struct FoundPart {
    std::string name;
    bool link = false;
};

unsigned char AsciiLower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Whether two names are equal without regard to case, when both are
// ASCII (no ASCII letter folds to a character outside ASCII); nullopt when
// either is not, so the full folding decides.
std::optional<bool> AsciiEqualsIgnoringCase(std::string_view a, std::string_view b) {
    bool ascii = true;
    bool equal = a.size() == b.size();
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        ascii = ascii && x < 0x80;
        if (equal && i < b.size()) {
            const auto y = static_cast<unsigned char>(b[i]);
            ascii = ascii && y < 0x80;
            equal = AsciiLower(x) == AsciiLower(y);
        }
    }
    for (size_t i = a.size(); ascii && i < b.size(); ++i) {
        ascii = static_cast<unsigned char>(b[i]) < 0x80;
    }
    if (ascii) {
        return equal;
    }
    return std::nullopt;
}

// The name in `folder` that matches `part` without regard to case: the
// exact name when it exists, otherwise the first match in name order. The
// exact name costs one lstat, which also tells whether it is a link. A
// missing name (every new file) reads the folder once, comparing ASCII
// names without converting them.
std::optional<FoundPart> FindPart(const fs::path& folder, const Text& part) {
    std::string exact = ToUtf8(part);
    if (auto info = StatWithoutFollowing(folder / exact)) {
        return FoundPart{std::move(exact), S_ISLNK(info->st_mode)};
    }
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) {
        return std::nullopt;
    }
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(listing)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        std::optional<bool> equal = AsciiEqualsIgnoringCase(name, exact);
        bool matches = equal ? *equal : EqualsIgnoringCase(FromUtf8(name), part);
        if (matches && (!best || name < *best)) {
            best = std::string(name);
        }
    }
    ::closedir(listing);
    if (!best) {
        return std::nullopt;
    }
    const bool link = IsLink(folder / *best);
    return FoundPart{std::move(*best), link};
}

// Opens a host path that passes no link anywhere on the way (-1 when it
// does, or fails otherwise).
int OpenWithoutLinks(const fs::path& host, uint64_t flags) {
    struct open_how how {};
    how.flags = flags;
    how.resolve = RESOLVE_NO_SYMLINKS;
    return static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, host.c_str(), &how, sizeof how));
}

// The path whose parts are all spelled as stored and none a link is the
// one the part-by-part search finds; the kernel walks it in one call that
// refuses every link on the way. nullopt when that walk fails for any
// reason (a part missing or spelled otherwise, a link, no such call), and
// the search decides.
std::optional<fs::path> OpenSpelledAsStored(const fs::path& root, const std::vector<Text>& parts,
                                            struct stat* info) {
    fs::path host = root;
    for (const Text& part : parts) {
        host /= ToUtf8(part);
    }
    const int fd = OpenWithoutLinks(host, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    const bool known = ::fstat(fd, info) == 0;
    ::close(fd);
    // With O_PATH and O_NOFOLLOW a link in the last part is opened itself.
    if (!known || S_ISLNK(info->st_mode)) {
        return std::nullopt;
    }
    return host;
}

} // namespace

std::optional<std::filesystem::path> FileSystem::HostPath(TextView devicePath) const {
    return HostPathOf(devicePath, false);
}

std::optional<std::filesystem::path> FileSystem::HostPathOf(TextView devicePath, bool lastIsNew) const {
    struct stat info {};
    bool statusFilled = false;
    return Resolve(devicePath, lastIsNew, &info, &statusFilled);
}

std::optional<FileSystem::HostStatus> FileSystem::Status(TextView devicePath) const {
    HostStatus status{};
    bool statusFilled = false;
    std::optional<fs::path> host = Resolve(devicePath, false, &status.info, &statusFilled);
    if (!host) {
        return std::nullopt;
    }
    if (!statusFilled) {
        std::optional<struct stat> info = StatWithoutFollowing(*host);
        if (!info) {
            return std::nullopt;
        }
        status.info = *info;
    }
    status.path = std::move(*host);
    return status;
}

FileSystem::Folder::Folder(Text rootText, Text devicePath, int descriptor, std::filesystem::path path)
    : rootText_(std::move(rootText)), devicePath_(std::move(devicePath)), descriptor_(descriptor),
      path_(std::move(path)) {}

FileSystem::Folder::Folder(Folder&& other) noexcept
    : rootText_(std::move(other.rootText_)), devicePath_(std::move(other.devicePath_)),
      descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {}

FileSystem::Folder& FileSystem::Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        rootText_ = std::move(other.rootText_);
        devicePath_ = std::move(other.devicePath_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

FileSystem::Folder::~Folder() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

std::optional<FileSystem::HostStatus> FileSystem::Folder::Status(TextView devicePath) const {
    // Only a path of this folder and one plain part; anything else is the
    // full resolution's to judge.
    if (descriptor_ < 0 || devicePath.size() <= devicePath_.size() + 1 ||
        devicePath.size() > device_path::kMaxLength || !devicePath.starts_with(devicePath_) ||
        !device_path::IsSeparator(devicePath[devicePath_.size()])) {
        return std::nullopt;
    }
    // The folder's path was found well formed when it was opened, so the
    // whole path is when its last part is.
    const TextView name = devicePath.substr(devicePath_.size() + 1);
    if (name == u"." || name == u".." ||
        std::any_of(name.begin(), name.end(),
                    [](char16_t c) {
                        return device_path::IsSeparator(c) || device_path::IsForbidden(c) ||
                               device_path::IsWildcard(c);
                    }) ||
        SpellsOut(rootText_, devicePath)) {
        return std::nullopt;
    }
    const std::string spelled = ToUtf8(name);
    HostStatus status{};
    if (::fstatat(descriptor_, spelled.c_str(), &status.info, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISLNK(status.info.st_mode)) {
        return std::nullopt;
    }
    status.path = path_ / spelled;
    return status;
}

std::optional<FileSystem::Folder> FileSystem::OpenFolder(TextView devicePath) const {
    auto parts = device_path::Split(devicePath, false);
    if (!parts || SpellsOutRoot(devicePath)) {
        return std::nullopt;
    }
    // Spelled as stored, the folder opens in one call; otherwise it is
    // found as HostPath finds it and opened where that leads.
    fs::path host = device_.root();
    for (const Text& part : *parts) {
        host /= ToUtf8(part);
    }
    int descriptor = OpenWithoutLinks(host, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        std::optional<HostStatus> folder = Status(devicePath);
        if (!folder || !S_ISDIR(folder->info.st_mode)) {
            return std::nullopt;
        }
        host = std::move(folder->path);
        descriptor = OpenWithoutLinks(host, O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0) {
            return std::nullopt;
        }
    }
    return Folder(RootText(), Text(devicePath), descriptor, std::move(host));
}

const Text& FileSystem::RootText() const {
    if (rootText_.empty()) {
        rootText_ = FromUtf8(device_.root().string());
    }
    return rootText_;
}

bool FileSystem::SpellsOutRoot(TextView devicePath) const {
    return SpellsOut(RootText(), devicePath);
}

bool FileSystem::SpellsOut(const Text& rootText, TextView devicePath) {
    if (rootText.size() <= 1 || devicePath.size() < rootText.size()) {
        return false;
    }
    // Compared with either slash standing for '/'.
    for (size_t i = 0; i < rootText.size(); ++i) {
        const char16_t c = devicePath[i] == u'\\' ? u'/' : devicePath[i];
        if (c != rootText[i]) {
            return false;
        }
    }
    return devicePath.size() == rootText.size() || device_path::IsSeparator(devicePath[rootText.size()]);
}

std::optional<std::filesystem::path> FileSystem::Resolve(TextView devicePath, bool lastIsNew,
                                                         struct stat* info, bool* statusFilled) const {
    auto parts = device_path::Split(devicePath, false);
    if (!parts) {
        return std::nullopt;
    }
    if (SpellsOutRoot(devicePath)) {
        return std::nullopt;
    }
    if (auto spelled = OpenSpelledAsStored(device_.root(), *parts, info)) {
        *statusFilled = true;
        return spelled;
    }
    fs::path current = device_.root();
    bool existing = true;
    for (size_t i = 0; i < parts->size(); ++i) {
        const Text& part = (*parts)[i];
        existing = existing && !(lastIsNew && i + 1 == parts->size());
        std::optional<FoundPart> found = existing ? FindPart(current, part) : std::nullopt;
        if (!found) {
            existing = false;
            current /= ToUtf8(part);
            continue;
        }
        if (found->link) {
            return std::nullopt;
        }
        current /= found->name;
    }
    return current;
}

bool FileSystem::IsValidPath(TextView path) {
    return device_path::Split(path, false).has_value();
}

} // namespace platform
