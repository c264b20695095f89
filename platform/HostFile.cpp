/*
 * Reads whole host files into memory under a size limit and reports failures as an error value.
 * ReadHostFile opens first and then checks the open descriptor, so the file checked is the file
 * read. Its loop trusts the end of file rather than the size fstat gave.
 */
#include "platform/HostFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Owns the descriptor so that every return below closes it; a copy would close it twice.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }

  private:
    int fd_;
};

HostFileBytes Failed(HostFileError error) {
    HostFileBytes result;
    result.error = error;
    return result;
}

} // namespace

std::string HostFileBytes::Describe(const std::string& what) const {
    switch (error) {
    case HostFileError::None:
        return what + " was read";
    case HostFileError::Missing:
        return what + " is missing or not a regular file";
    case HostFileError::TooLarge:
        return what + " is too large";
    case HostFileError::Unreadable:
        return what + " cannot be read";
    }
    return what + " cannot be read";
}

HostFileBytes ReadHostFile(const std::filesystem::path& path, HostFileOptions options) {
    // Opening without blocking: a FIFO would otherwise wait for a writer.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (options.followLinks ? 0 : O_NOFOLLOW);
    Descriptor file(::open(path.c_str(), flags));
    if (file.get() < 0) {
        // Just a refused permission counts as unreadable. Any other failure to open is reported as
        // missing, including a symbolic link met while links are not followed.
        return Failed(errno == EACCES || errno == EPERM ? HostFileError::Unreadable : HostFileError::Missing);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        // A folder can be opened read-only too, so the type check is what turns it away.
        return Failed(HostFileError::Missing);
    }
    if (static_cast<uint64_t>(info.st_size) > options.maxBytes) {
        return Failed(HostFileError::TooLarge);
    }
    HostFileBytes result;
    try {
        std::string bytes;
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t filled = 0;
        // The file may have grown since fstat: read on, never past the limit.
        for (;;) {
            // A full buffer does not prove the end, so one more byte is asked for. A 10-byte file
            // that has not grown gives 0 here and ends. If it grew and the limit is 100, the
            // buffer becomes 100 bytes and reading goes on. A file whose size is given as 0 also
            // starts here.
            if (filled == bytes.size()) {
                char next = 0;
                ssize_t more = ::read(file.get(), &next, 1);
                if (more < 0 && errno == EINTR) {
                    continue;
                }
                if (more < 0) {
                    return Failed(HostFileError::Unreadable);
                }
                if (more == 0) {
                    break;
                }
                // A file of exactly maxBytes passes; the first byte beyond it fails. Past this
                // check the resize adds at least one byte, so storing the probed byte stays in
                // range.
                if (filled + 1 > options.maxBytes) {
                    return Failed(HostFileError::TooLarge);
                }
                bytes.resize(static_cast<size_t>(
                    std::min<uint64_t>(options.maxBytes, std::max<uint64_t>(bytes.size() * 2, 65536))));
                bytes[filled++] = next;
                continue;
            }
            ssize_t count = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count < 0) {
                return Failed(HostFileError::Unreadable);
            }
            // The space asked for is never zero here, so 0 means the end: the file became shorter
            // than fstat said, and the unused tail is cut off below.
            if (count == 0) {
                break;
            }
            filled += static_cast<size_t>(count);
        }
        bytes.resize(filled);
        result.bytes = std::move(bytes);
    } catch (const std::bad_alloc&) {
        // A size that memory cannot hold becomes an ordinary read failure instead of an exception.
        return Failed(HostFileError::Unreadable);
    } catch (const std::length_error&) {
        return Failed(HostFileError::Unreadable);
    }
    return result;
}

// Drops the error; a caller that needs the reason for a failure uses ReadHostFile.
std::optional<std::string> ReadHostFileBytes(const std::filesystem::path& path, uint64_t maxBytes) {
    return ReadHostFile(path, {maxBytes, true}).bytes;
}

std::optional<struct stat> StatWithoutFollowing(const std::filesystem::path& path) {
    struct stat info {};
    // A symbolic link is described itself, so one whose target is gone still gives a result.
    if (::lstat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return info;
}

} // namespace platform
