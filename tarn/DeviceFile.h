// Reading the full-screen keyboard's data files. Each kind of file has a
// size limit, so a huge or endless file (a device, a pipe) is refused
// instead of read into memory; anything that is not a regular file counts
// as missing.
#pragma once

#include "platform/Text.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarn {

namespace file_limit {
constexpr size_t SkinSet = size_t{64} * 1024;
constexpr size_t KeyMap = size_t{1024} * 1024;
// 262,144 words of 63 characters and their line ends, in UTF-16.
constexpr size_t WordList = size_t{40} * 1024 * 1024;
constexpr size_t Autotext = size_t{1024} * 1024;
} // namespace file_limit

// The bytes of a regular device file of at most maxBytes; nullopt when it
// is missing, is no regular file, is larger, or cannot be read.
std::optional<std::string> ReadDeviceFile(platform::TextView path, size_t maxBytes);

// Single-byte text lines as the device's line reader gives them: at most
// 255 bytes a piece (a longer line goes on as the next piece), a piece ends
// after its line feed, and a zero byte ends the piece's text.
class ByteLineReader {
  public:
    static constexpr size_t kMaxLineBytes = 255;

    explicit ByteLineReader(std::string_view bytes) : bytes_(bytes) {}

    bool AtEnd() const { return bytes_.empty(); }
    // The next piece, trimmed of white space at both ends and converted
    // from the device code page; empty at the end of the file.
    platform::Text NextTrimmed();

  private:
    std::string_view bytes_;
};

// UTF-16 little-endian lines. A leading byte-order mark is skipped and a
// last odd byte ignored.
class WideLineReader {
  public:
    explicit WideLineReader(std::string_view bytes);

    bool AtEnd() const { return position_ >= count_; }
    // Up to maxCharacters characters, ending after the first line feed when
    // that comes earlier. Sets lineComplete when the piece holds the line
    // feed or ends the file.
    platform::Text Next(size_t maxCharacters, bool& lineComplete);

  private:
    char16_t At(size_t index) const;

    std::string_view bytes_;
    size_t count_ = 0;
    size_t position_ = 0;
};

bool IsWhiteSpace(char16_t c);
platform::TextView TrimmedEnd(platform::TextView text);
platform::TextView Trimmed(platform::TextView text);

} // namespace tarn
