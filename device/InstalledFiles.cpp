/*
 * Takes the stamps of host files and turns the installation record into text and back, one line
 * for each device path, so that what FormatInstalledFiles writes ParseInstalledFiles can read.
 */
#include "device/InstalledFiles.h"

#include <cinttypes>
#include <cstdio>
#include <string_view>
#include <sys/stat.h>

namespace device {

std::optional<FileStamp> StampOf(const std::filesystem::path& host) {
    struct stat info {};
    if (::stat(host.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    // Seconds and the remainder become one count: 2 s and 5 ns give 2000000005.
    return FileStamp{static_cast<uint64_t>(info.st_size),
                     static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

InstalledFiles ParseInstalledFiles(const std::string& text) {
    InstalledFiles files;
    std::string_view remaining = text;
    while (!remaining.empty()) {
        const size_t end = remaining.find('\n');
        const std::string line(remaining.substr(0, end));
        // A last line without a newline is still read, and ends the loop.
        remaining = end == std::string_view::npos ? std::string_view() : remaining.substr(end + 1);
        InstalledFile file;
        int pathAt = 0;
        // `%n` is not counted in the result, so 4 means all the numbers were read, and `pathAt`
        // stays 0 if scanning stopped earlier. In "10 5 10 7 \a.txt" it becomes 10, where the path
        // starts.
        if (std::sscanf(line.c_str(), "%" SCNu64 " %" SCNd64 " %" SCNu64 " %" SCNd64 " %n", &file.source.size,
                        &file.source.changed, &file.written.size, &file.written.changed, &pathAt) == 4 &&
            pathAt > 0 && static_cast<size_t>(pathAt) < line.size()) {
            files[line.substr(pathAt)] = file;
        }
    }
    return files;
}

std::string FormatInstalledFiles(const InstalledFiles& files) {
    std::string text;
    for (const auto& [path, file] : files) {
        // Four numbers of at most 20 characters, four spaces and the terminator need 85.
        char numbers[96];
        std::snprintf(numbers, sizeof numbers, "%" PRIu64 " %" PRId64 " %" PRIu64 " %" PRId64 " ",
                      file.source.size, file.source.changed, file.written.size, file.written.changed);
        text += numbers;
        text += path;
        text += '\n';
    }
    return text;
}

} // namespace device
