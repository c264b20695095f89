/*
 * Opens a regular, non-empty file within a size limit as a shared object that owns the descriptor,
 * and reads it by explicit offset, so no file position is shared between readers.
 */
#include "platform/FontFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::shared_ptr<const FontFile> FontFile::Open(const std::filesystem::path& path, uint64_t maxBytes) {
    // Opening without blocking: a FIFO would otherwise wait for a writer.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        return nullptr;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        static_cast<uint64_t>(info.st_size) > maxBytes) {
        ::close(descriptor);
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<const FontFile>(new FontFile(descriptor, static_cast<uint64_t>(info.st_size)));
}

FontFile::~FontFile() {
    ::close(descriptor_);
}

size_t FontFile::Read(uint64_t offset, uint8_t* buffer, size_t count) const {
    size_t filled = 0;
    // One pread may give less than asked: with 4096 wanted and 1000 given, the next call asks for
    // 3096 at offset + 1000. A count below `count` means end of file or an error.
    while (filled < count) {
        const ssize_t read =
            ::pread(descriptor_, buffer + filled, count - filled, static_cast<off_t>(offset + filled));
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read <= 0) {
            break;
        }
        filled += static_cast<size_t>(read);
    }
    return filled;
}

} // namespace platform
