// Running as root on the host ignores file permissions, so the read-only
// attribute is checked here before every write or delete instead of being
// left to the host.
#include "platform/FileSystem.h"

#include "platform/Device.h"
#include "platform/DevicePath.h"
#include "platform/HostFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

namespace fs = std::filesystem;

// Temporary files of WriteFile start with this; FindFiles never lists them.
constexpr std::string_view kTemporaryPrefix = ".quillet-tmp-";
// Measured against a temporary file's last write time, so a long write that still adds bytes keeps
// its file young.
constexpr std::chrono::minutes kStaleTemporaryAge{1};

// Only the owner's write bit counts. SetAttributes clears the write bits of group and others too,
// but gives back the owner's alone, so both agree on what read-only means.
bool IsReadOnly(const struct stat& info) {
    return (info.st_mode & S_IWUSR) == 0;
}

// Compared a folded character at a time, so '?' stands for a character
// beyond the first plane too.
bool MatchesWildcard(TextView patternText, TextView nameText) {
    const std::u32string pattern = FoldedCodePoints(patternText);
    const std::u32string name = FoldedCodePoints(nameText);
    // Greedy matching that goes back only to the latest '*'. With "*.sip" and "a.b.sip", the star
    // first takes "a", '.' matches, 's' fails on 'b'; the star then grows to "a.b" and the rest
    // matches. Earlier stars need no second try, since each kept the shortest stretch that worked
    // and so left the most for the later ones.
    size_t p = 0;
    size_t n = 0;
    size_t starAt = std::u32string::npos;
    size_t resumeAt = 0;
    while (n < name.size()) {
        // Tested before the literal comparison: a host name may itself contain '*', which would
        // otherwise use up the pattern's star as a plain character.
        if (p < pattern.size() && pattern[p] == U'*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (starAt != std::u32string::npos) {
            // Lets the star take one more character and tries the rest of the pattern again from
            // there.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // The name is used up, so whatever is left of the pattern must match nothing, which only stars
    // can: "a*" finds "a", "a?" does not.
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
    // The name is tried again with a dot added: "README" fails "*.*", but "README." passes with
    // the last star empty. This holds only for patterns that end in ".*", so "*.txt" gains no
    // matches. The size test keeps substr from starting before the pattern.
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*" &&
           MatchesWildcard(pattern, Text(name) + u".");
}

// A write may take fewer bytes than offered, so the loop goes on with the rest until none is left.
// Empty input succeeds without a call, which leaves an empty file.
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
    // Never above `limit` at the top of the loop, so the subtraction below cannot wrap. With a
    // limit of 10 and 10 bytes copied, the next round asks for 1 byte: none means the file fitted,
    // one makes 11 and gives TooLarge.
    uint64_t copied = 0;
    bool kernelCopy = true;
    std::string buffer;
    for (;;) {
        // One byte past the limit tells a file that grew too large.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(limit - copied + 1, size_t{1} << 30));
        ssize_t count = -1;
        if (kernelCopy) {
            // The null offsets make the call use and advance both descriptors' own positions, so
            // each round continues where the last one ended.
            count = ::copy_file_range(from, nullptr, to, nullptr, want, 0);
            if (count < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) &&
                copied == 0) {
                // The switch to read and write happens only before the first byte is copied; the
                // same error later on ends the copy as a failure.
                kernelCopy = false;
                continue;
            }
        } else {
            // At most 64 KiB at a time; the buffer stays empty while the kernel does the copying.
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

std::optional<std::string> FileSystem::ReadFile(TextView path, uint64_t maxBytes) const {
    return Read(path, maxBytes).bytes;
}

HostFileBytes FileSystem::Read(TextView path, uint64_t maxBytes) const {
    auto host = HostPath(path);
    // A path that HostPath refuses is reported just like a file that is not there.
    if (!host) {
        HostFileBytes missing;
        missing.error = HostFileError::Missing;
        return missing;
    }
    return ReadHostFile(*host, {maxBytes, false});
}

void FileSystem::RemoveStaleTemporaries(const fs::path& folder) {
    // Recorded before the folder is read, so each folder is swept at most once in the life of this
    // object, even when listing it fails.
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

// The one way all writes take: check the target, let `fill` write a temporary file through its
// descriptor, then rename that over the target. When `fill` returns false, the temporary is
// deleted and the target stays as it was.
bool FileSystem::WriteHostWith(const fs::path& host, const std::function<bool(int)>& fill, bool flush) {
    // The root's parent lies outside the device, and the temporary file would be made there.
    if (host == device_.root()) {
        return false;
    }
    mode_t mode = 0644;
    if (auto existing = StatWithoutFollowing(host)) {
        // The rename needs write permission on the folder, not on the file it replaces, so the
        // host would not stop a read-only file from being replaced.
        if (!S_ISREG(existing->st_mode) || IsReadOnly(*existing)) {
            return false;
        }
        // The rename puts a new file in place of the old one, so the old permission bits have to
        // be carried over.
        mode = existing->st_mode & 07777;
    }
    // The temporary file shares the target's folder, which keeps the rename within one directory
    // and lets it replace the target in one step.
    const fs::path folder = host.parent_path();
    auto parent = StatWithoutFollowing(folder);
    if (!parent || !S_ISDIR(parent->st_mode)) {
        return false;
    }
    RemoveStaleTemporaries(folder);
    std::string temporary = (folder / (std::string(kTemporaryPrefix) + "XXXXXX")).string();
    // Replaces the X's in place, so from here on `temporary` holds the real name. The file starts
    // with access for its owner only, hence the fchmod below.
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    // The mode is set before the flush, so fsync covers it together with the contents.
    bool written = fill(fd) && ::fchmod(fd, mode) == 0 && (!flush || ::fsync(fd) == 0);
    // close stands first so that the descriptor is released even when the write has already
    // failed; its own error counts too, as a host may report a late write error there.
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
    auto info = host ? StatWithoutFollowing(*host) : std::nullopt;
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
    // The answer comes from looking again, not from `error`: a folder that was already there is a
    // success, a file of that name is a failure.
    return IsDirectory(path);
}

bool FileSystem::DeleteFile(TextView path) {
    auto host = HostPath(path);
    if (!host) {
        return false;
    }
    auto info = StatWithoutFollowing(*host);
    // unlink asks for write permission on the folder only, so the file's read-only attribute has
    // to be tested here.
    if (!info || !S_ISREG(info->st_mode) || IsReadOnly(*info)) {
        return false;
    }
    return ::unlink(host->c_str()) == 0;
}

bool FileSystem::RemoveDirectory(TextView path) {
    auto host = HostPath(path);
    // A path with no parts resolves to the root itself, which must stay.
    if (!host || *host == device_.root()) {
        return false;
    }
    auto info = StatWithoutFollowing(*host);
    return info && S_ISDIR(info->st_mode) && ::rmdir(host->c_str()) == 0;
}

bool FileSystem::CopyFile(TextView from, TextView to, bool failIfExists) {
    auto source = HostPath(from);
    auto target = HostPath(to);
    if (!source || !target) {
        return false;
    }
    auto sourceInfo = StatWithoutFollowing(*source);
    if (!sourceInfo || !S_ISREG(sourceInfo->st_mode)) {
        return false;
    }
    if (StatWithoutFollowing(*target) && failIfExists) {
        return false;
    }
    // The whole source is held in memory under ReadFile's default limit, so a file above 16 MiB is
    // not copied. WriteFile refuses a read-only target even when `failIfExists` is false.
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
    // rename would silently replace an existing target file, so any existing target is refused
    // first.
    if (!source || !target || *source == device_.root() || !StatWithoutFollowing(*source) ||
        StatWithoutFollowing(*target)) {
        return false;
    }
    // HostPath takes missing parts as written and so gives a path even when the target's folder
    // does not exist.
    auto parent = StatWithoutFollowing(target->parent_path());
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
    // Normal only ever stands alone: a plain file gives 0x80, a read-only folder 0x11.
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
    auto info = StatWithoutFollowing(*host);
    if (!info) {
        return false;
    }
    // ReadOnly wins when both bits are given. Mode 0664 becomes 0444 with ReadOnly, and Normal
    // then makes it 0644: only the owner's write bit comes back.
    mode_t mode = info->st_mode & 07777;
    mode =
        (attributes & file_attribute::ReadOnly) ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    return ::chmod(host->c_str(), mode) == 0;
}

std::vector<FileEntry> FileSystem::FindFiles(TextView pattern) const {
    auto parts = device_path::Split(pattern, true);
    // A pattern that ends in a separator names no entry; without this test its last folder name
    // would be taken as the pattern. The empty test must come before back().
    if (!parts || parts->empty() || pattern.empty() || device_path::IsSeparator(pattern.back())) {
        return {};
    }
    const Text& namePattern = parts->back();
    auto folder = HostPath(device_path::ParentOf(pattern));
    if (!folder) {
        return {};
    }
    auto folderInfo = StatWithoutFollowing(*folder);
    if (!folderInfo || !S_ISDIR(folderInfo->st_mode)) {
        return {};
    }
    std::vector<FileEntry> entries;
    std::error_code error;
    // An error while listing ends the loop, and the entries found so far are still returned.
    for (fs::directory_iterator it(*folder, error), end; !error && it != end; it.increment(error)) {
        std::string hostName = it->path().filename().string();
        auto info = StatWithoutFollowing(it->path());
        // An entry can vanish between the listing and its lstat. Links are left out because a
        // device path through one is refused anyway.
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
    // The host lists names in no fixed order. Names that differ only in case are ordered by their
    // raw characters, so "A.txt" comes before "a.txt" and the result is the same each time.
    std::sort(entries.begin(), entries.end(), [](const FileEntry& a, const FileEntry& b) {
        return std::lexicographical_compare(
                   a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                   [](char16_t x, char16_t y) { return FoldCase(x) < FoldCase(y); }) ||
               (EqualsIgnoringCase(a.name, b.name) && a.name < b.name);
    });
    return entries;
}

bool FileSystem::ImportHostFile(const std::filesystem::path& host, TextView devicePath, std::string* reason,
                                bool* replaced, bool newInFolder) {
    // Returns false itself, so a failing step can fill `reason` and leave in one statement.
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
        // errno is read before any other call can change it.
        return fail(errno == EACCES || errno == EPERM ? HostFileError::Unreadable : HostFileError::Missing);
    }
    // Closes the source on every return below. It cannot be copied, since a second copy would
    // close the same descriptor again.
    struct SourceCloser {
        explicit SourceCloser(int descriptor) : fd(descriptor) {}
        SourceCloser(const SourceCloser&) = delete;
        SourceCloser& operator=(const SourceCloser&) = delete;
        ~SourceCloser() { ::close(fd); }
        int fd;
    } closer(source);
    struct stat info {};
    // Asks the open descriptor, not the name, so the answer is about the very file that will be
    // copied.
    if (::fstat(source, &info) != 0 || !S_ISREG(info.st_mode)) {
        return fail(HostFileError::Missing);
    }
    // Refuses an oversized file before any folder or temporary file is made. CopyAll applies the
    // same limit again while copying.
    if (static_cast<uint64_t>(info.st_size) > kMaxImportSize) {
        return fail(HostFileError::TooLarge);
    }
    auto target = HostPathOf(devicePath, newInFolder);
    // Has to be settled before the write, after which the file exists in either case.
    if (replaced) {
        *replaced = !newInFolder && target && StatWithoutFollowing(*target).has_value();
    }
    auto parent = target ? StatWithoutFollowing(target->parent_path()) : std::nullopt;
    if (target && !(parent && S_ISDIR(parent->st_mode)) &&
        CreateDirectory(device_path::ParentOf(devicePath))) {
        // Resolved again now that the folders exist, so the path uses their names as stored. If
        // they could not be made, the old target stays and WriteHostWith refuses it for lack of a
        // parent folder.
        target = HostPath(devicePath);
    }
    HostFileError copied = HostFileError::None;
    // WriteHostWith reports only true or false, so the exact error of the copy is kept in `copied`
    // for the message below.
    auto copy = [&](int fd) {
        copied = CopyAll(source, fd, kMaxImportSize);
        return copied == HostFileError::None;
    };
    if (!target || !WriteHostWith(*target, copy, false)) {
        // None here means that the copy itself did not fail, so the trouble lies with the device
        // path or its file.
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
