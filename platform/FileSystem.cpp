// Device paths are resolved one part at a time below the device root. The
// strict rules: every ".." part is refused (even one that would stay inside
// the root), "." and empty parts are skipped, a part that is a link on the
// host refuses the whole path, and characters that no device file name can
// hold (':' among them, so drive letters fail) refuse it too. Host paths
// that spell out the root itself are refused, so an absolute host path is
// never taken for a device path by accident.
//
// Running as root on the host ignores file permissions, so the read-only
// attribute is checked here before every write or delete instead of being
// left to the host.
#include "platform/FileSystem.h"

#include "platform/Device.h"
#include "platform/HostFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

namespace fs = std::filesystem;

// The device's limit on a whole path, in characters.
constexpr size_t kMaxPathLength = 260;
// Temporary files of WriteFile start with this; FindFiles never lists them.
constexpr std::string_view kTemporaryPrefix = ".quillet-tmp-";
constexpr std::chrono::minutes kStaleTemporaryAge{1};

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

bool IsWildcard(char16_t c) {
    return c == u'*' || c == u'?';
}

bool IsForbidden(char16_t c) {
    return c < 0x20 || c == u':' || c == u'<' || c == u'>' || c == u'"' || c == u'|';
}

// The parts of a device path; nullopt for a path no file can have. Wildcards
// are let through only in the last part, and only when asked for.
std::optional<std::vector<Text>> SplitDevicePath(TextView path, bool wildcardsInLast) {
    if (path.empty() || path.size() > kMaxPathLength) {
        return std::nullopt;
    }
    std::vector<Text> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) {
            ++end;
        }
        TextView part = path.substr(start, end - start);
        bool last = end >= path.size();
        for (char16_t c : part) {
            if (IsForbidden(c) || (IsWildcard(c) && !(last && wildcardsInLast))) {
                return std::nullopt;
            }
        }
        if (part == u"..") {
            return std::nullopt;
        }
        if (!part.empty() && part != u".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
    return parts;
}

bool IsLink(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::optional<struct stat> StatNoFollow(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return info;
}

bool IsReadOnly(const struct stat& info) {
    return (info.st_mode & S_IWUSR) == 0;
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
    if (auto info = StatNoFollow(folder / exact)) {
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

// Compared a folded character at a time, so '?' stands for a character
// beyond the first plane too.
bool MatchesWildcard(TextView patternText, TextView nameText) {
    const std::u32string pattern = FoldedCodePoints(patternText);
    const std::u32string name = FoldedCodePoints(nameText);
    size_t p = 0;
    size_t n = 0;
    size_t starAt = std::u32string::npos;
    size_t resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == U'*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (starAt != std::u32string::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') {
        ++p;
    }
    return p == pattern.size();
}

// As on the device, "*.*" also finds names without a dot.
bool MatchesFilePattern(TextView pattern, TextView name) {
    if (MatchesWildcard(pattern, name)) {
        return true;
    }
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*" &&
           MatchesWildcard(pattern, Text(name) + u".");
}

// The device path of the folder holding `path` ("\a\b" -> "\a"); "\" for
// a path directly below the root.
Text ParentOf(TextView path) {
    size_t end = path.size();
    while (end > 0 && IsSeparator(path[end - 1])) {
        --end;
    }
    while (end > 0 && !IsSeparator(path[end - 1])) {
        --end;
    }
    while (end > 1 && IsSeparator(path[end - 1])) {
        --end;
    }
    return end == 0 ? Text(u"\\") : Text(path.substr(0, end));
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Copies what is left of `from` to `to` inside the kernel, falling back on
// reads and writes where the file systems cannot copy between them.
// TooLarge when more than `limit` bytes come (the file grew).
HostFileError CopyAll(int from, int to, uint64_t limit) {
    uint64_t copied = 0;
    bool kernelCopy = true;
    std::string buffer;
    for (;;) {
        // One byte past the limit tells a file that grew too large.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(limit - copied + 1, size_t{1} << 30));
        ssize_t count = -1;
        if (kernelCopy) {
            count = ::copy_file_range(from, nullptr, to, nullptr, want, 0);
            if (count < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) &&
                copied == 0) {
                kernelCopy = false;
                continue;
            }
        } else {
            buffer.resize(std::min<size_t>(want, 1 << 16));
            count = ::read(from, buffer.data(), buffer.size());
            if (count > 0 && !WriteAll(to, std::string_view(buffer.data(), static_cast<size_t>(count)))) {
                return HostFileError::Unreadable;
            }
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return HostFileError::Unreadable;
        }
        if (count == 0) {
            return HostFileError::None;
        }
        copied += static_cast<uint64_t>(count);
        if (copied > limit) {
            return HostFileError::TooLarge;
        }
    }
}

} // namespace

FileSystem::FileSystem(Device& device) : device_(device) {}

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
        std::optional<struct stat> info = StatNoFollow(*host);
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
        devicePath.size() > kMaxPathLength || !devicePath.starts_with(devicePath_) ||
        !IsSeparator(devicePath[devicePath_.size()])) {
        return std::nullopt;
    }
    // The folder's path was found well formed when it was opened, so the
    // whole path is when its last part is.
    const TextView name = devicePath.substr(devicePath_.size() + 1);
    if (name == u"." || name == u".." ||
        std::any_of(name.begin(), name.end(),
                    [](char16_t c) { return IsSeparator(c) || IsForbidden(c) || IsWildcard(c); }) ||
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
    auto parts = SplitDevicePath(devicePath, false);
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
    return devicePath.size() == rootText.size() || IsSeparator(devicePath[rootText.size()]);
}

std::optional<std::filesystem::path> FileSystem::Resolve(TextView devicePath, bool lastIsNew,
                                                         struct stat* info, bool* statusFilled) const {
    auto parts = SplitDevicePath(devicePath, false);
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

std::optional<std::string> FileSystem::ReadFile(TextView path, uint64_t maxBytes) const {
    return Read(path, maxBytes).bytes;
}

HostFileBytes FileSystem::Read(TextView path, uint64_t maxBytes) const {
    auto host = HostPath(path);
    if (!host) {
        HostFileBytes missing;
        missing.error = HostFileError::Missing;
        return missing;
    }
    return ReadHostFile(*host, {maxBytes, false});
}

void FileSystem::RemoveStaleTemporaries(const fs::path& folder) {
    if (!cleanedFolders_.insert(folder.string()).second) {
        return;
    }
    // A temporary file this old belongs to no write still running.
    const auto staleBefore = fs::file_time_type::clock::now() - kStaleTemporaryAge;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        std::error_code ignored;
        if (name.starts_with(kTemporaryPrefix) && it->is_regular_file(ignored) &&
            it->last_write_time(ignored) < staleBefore) {
            ::unlink(it->path().c_str());
        }
    }
}

bool FileSystem::WriteFile(TextView path, std::string_view bytes) {
    return Write(path, bytes, true);
}

bool FileSystem::WriteFileUnflushed(TextView path, std::string_view bytes) {
    return Write(path, bytes, false);
}

bool FileSystem::Write(TextView path, std::string_view bytes, bool flush) {
    auto host = HostPath(path);
    return host && WriteHost(*host, bytes, flush);
}

bool FileSystem::WriteHost(const fs::path& host, std::string_view bytes, bool flush) {
    return WriteHostWith(
        host, [bytes](int fd) { return WriteAll(fd, bytes); }, flush);
}

bool FileSystem::WriteHostWith(const fs::path& host, const std::function<bool(int)>& fill, bool flush) {
    if (host == device_.root()) {
        return false;
    }
    mode_t mode = 0644;
    if (auto existing = StatNoFollow(host)) {
        if (!S_ISREG(existing->st_mode) || IsReadOnly(*existing)) {
            return false;
        }
        mode = existing->st_mode & 07777;
    }
    const fs::path folder = host.parent_path();
    auto parent = StatNoFollow(folder);
    if (!parent || !S_ISDIR(parent->st_mode)) {
        return false;
    }
    RemoveStaleTemporaries(folder);
    std::string temporary = (folder / (std::string(kTemporaryPrefix) + "XXXXXX")).string();
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    bool written = fill(fd) && ::fchmod(fd, mode) == 0 && (!flush || ::fsync(fd) == 0);
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), host.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (flush) {
        // The new contents are on disk; the name that points at them is
        // only once the folder is flushed too. The file is in place either
        // way, so a folder that cannot be flushed fails nothing.
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd >= 0) {
            ::fsync(folderFd);
            ::close(folderFd);
        }
    }
    return true;
}

bool FileSystem::Exists(TextView path) const {
    return Status(path).has_value();
}

std::optional<uint64_t> FileSystem::FileSize(TextView path) const {
    auto host = HostPath(path);
    auto info = host ? StatNoFollow(*host) : std::nullopt;
    if (!info || !S_ISREG(info->st_mode)) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(info->st_size);
}

bool FileSystem::IsDirectory(TextView path) const {
    auto status = Status(path);
    return status && S_ISDIR(status->info.st_mode);
}

bool FileSystem::CreateDirectory(TextView path) {
    auto host = HostPath(path);
    if (!host) {
        return false;
    }
    std::error_code error;
    fs::create_directories(*host, error);
    return IsDirectory(path);
}

bool FileSystem::DeleteFile(TextView path) {
    auto host = HostPath(path);
    if (!host) {
        return false;
    }
    auto info = StatNoFollow(*host);
    if (!info || !S_ISREG(info->st_mode) || IsReadOnly(*info)) {
        return false;
    }
    return ::unlink(host->c_str()) == 0;
}

bool FileSystem::RemoveDirectory(TextView path) {
    auto host = HostPath(path);
    if (!host || *host == device_.root()) {
        return false;
    }
    auto info = StatNoFollow(*host);
    return info && S_ISDIR(info->st_mode) && ::rmdir(host->c_str()) == 0;
}

bool FileSystem::CopyFile(TextView from, TextView to, bool failIfExists) {
    auto source = HostPath(from);
    auto target = HostPath(to);
    if (!source || !target) {
        return false;
    }
    auto sourceInfo = StatNoFollow(*source);
    if (!sourceInfo || !S_ISREG(sourceInfo->st_mode)) {
        return false;
    }
    if (StatNoFollow(*target) && failIfExists) {
        return false;
    }
    auto bytes = ReadFile(from);
    if (!bytes || !WriteFile(to, *bytes)) {
        return false;
    }
    // The copy takes the source's read-only attribute, as on the device.
    return !IsReadOnly(*sourceInfo) || SetAttributes(to, file_attribute::ReadOnly);
}

bool FileSystem::MoveFile(TextView from, TextView to) {
    auto source = HostPath(from);
    auto target = HostPath(to);
    if (!source || !target || *source == device_.root() || !StatNoFollow(*source) || StatNoFollow(*target)) {
        return false;
    }
    auto parent = StatNoFollow(target->parent_path());
    return parent && S_ISDIR(parent->st_mode) && ::rename(source->c_str(), target->c_str()) == 0;
}

std::optional<uint32_t> FileSystem::GetAttributes(TextView path) const {
    auto status = Status(path);
    if (!status) {
        return std::nullopt;
    }
    const struct stat* info = &status->info;
    uint32_t attributes = 0;
    if (S_ISDIR(info->st_mode)) {
        attributes |= file_attribute::Directory;
    }
    if (IsReadOnly(*info)) {
        attributes |= file_attribute::ReadOnly;
    }
    return attributes == 0 ? file_attribute::Normal : attributes;
}

bool FileSystem::SetAttributes(TextView path, uint32_t attributes) {
    // Only the read-only attribute has a host equivalent; others are refused.
    if ((attributes & ~(file_attribute::ReadOnly | file_attribute::Normal)) != 0 || attributes == 0) {
        return false;
    }
    auto host = HostPath(path);
    if (!host) {
        return false;
    }
    auto info = StatNoFollow(*host);
    if (!info) {
        return false;
    }
    mode_t mode = info->st_mode & 07777;
    mode =
        (attributes & file_attribute::ReadOnly) ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    return ::chmod(host->c_str(), mode) == 0;
}

std::vector<FileEntry> FileSystem::FindFiles(TextView pattern) const {
    auto parts = SplitDevicePath(pattern, true);
    if (!parts || parts->empty() || pattern.empty() || IsSeparator(pattern.back())) {
        return {};
    }
    const Text& namePattern = parts->back();
    auto folder = HostPath(ParentOf(pattern));
    if (!folder) {
        return {};
    }
    auto folderInfo = StatNoFollow(*folder);
    if (!folderInfo || !S_ISDIR(folderInfo->st_mode)) {
        return {};
    }
    std::vector<FileEntry> entries;
    std::error_code error;
    for (fs::directory_iterator it(*folder, error), end; !error && it != end; it.increment(error)) {
        std::string hostName = it->path().filename().string();
        auto info = StatNoFollow(it->path());
        if (!info || S_ISLNK(info->st_mode) || hostName.starts_with(kTemporaryPrefix)) {
            continue;
        }
        Text name = FromUtf8(hostName);
        if (!MatchesFilePattern(namePattern, name)) {
            continue;
        }
        bool directory = S_ISDIR(info->st_mode);
        uint32_t attributes =
            (directory ? file_attribute::Directory : 0) | (IsReadOnly(*info) ? file_attribute::ReadOnly : 0);
        entries.push_back({std::move(name), attributes == 0 ? file_attribute::Normal : attributes,
                           directory ? 0 : static_cast<uint64_t>(info->st_size)});
    }
    std::sort(entries.begin(), entries.end(), [](const FileEntry& a, const FileEntry& b) {
        return std::lexicographical_compare(
                   a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                   [](char16_t x, char16_t y) { return FoldCase(x) < FoldCase(y); }) ||
               (EqualsIgnoringCase(a.name, b.name) && a.name < b.name);
    });
    return entries;
}

bool FileSystem::IsValidPath(TextView path) {
    return SplitDevicePath(path, false).has_value();
}

bool FileSystem::ImportHostFile(const std::filesystem::path& host, TextView devicePath, std::string* reason,
                                bool* replaced, bool newInFolder) {
    auto fail = [&](HostFileError error) {
        if (reason) {
            HostFileBytes failed;
            failed.error = error;
            *reason = failed.Describe(host.string());
        }
        return false;
    };
    // Opened as ReadHostFile opens a file (a FIFO is never waited on), and
    // copied by the kernel without passing through this process's memory.
    int source = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (source < 0) {
        return fail(errno == EACCES || errno == EPERM ? HostFileError::Unreadable : HostFileError::Missing);
    }
    struct SourceCloser {
        explicit SourceCloser(int descriptor) : fd(descriptor) {}
        SourceCloser(const SourceCloser&) = delete;
        SourceCloser& operator=(const SourceCloser&) = delete;
        ~SourceCloser() { ::close(fd); }
        int fd;
    } closer(source);
    struct stat info {};
    if (::fstat(source, &info) != 0 || !S_ISREG(info.st_mode)) {
        return fail(HostFileError::Missing);
    }
    if (static_cast<uint64_t>(info.st_size) > kMaxImportSize) {
        return fail(HostFileError::TooLarge);
    }
    auto target = HostPathOf(devicePath, newInFolder);
    if (replaced) {
        *replaced = !newInFolder && target && StatNoFollow(*target).has_value();
    }
    auto parent = target ? StatNoFollow(target->parent_path()) : std::nullopt;
    if (target && !(parent && S_ISDIR(parent->st_mode)) && CreateDirectory(ParentOf(devicePath))) {
        target = HostPath(devicePath);
    }
    HostFileError copied = HostFileError::None;
    auto copy = [&](int fd) {
        copied = CopyAll(source, fd, kMaxImportSize);
        return copied == HostFileError::None;
    };
    if (!target || !WriteHostWith(*target, copy, false)) {
        if (copied != HostFileError::None) {
            return fail(copied);
        }
        if (reason) {
            *reason = "cannot write " + ToUtf8(devicePath);
        }
        return false;
    }
    return true;
}

} // namespace platform
