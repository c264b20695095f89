/*
 * Reads data files whole within a size limit and cuts their bytes into lines, single-byte text
 * with ByteLineReader and UTF-16 with WideLineReader. Both readers hold only a view, so the bytes
 * must outlive the reader. The pieces they return are copies and may be kept.
 */
#include "tarn/DeviceFile.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"

#include <algorithm>

namespace tarn {

using platform::Text;
using platform::TextView;

std::optional<std::string> ReadDeviceFile(TextView path, size_t maxBytes) {
    // The reader refuses what is no regular file, and a file above the
    // limit of its kind before reading it.
    return platform::Device::Current().files().ReadFile(path, maxBytes);
}

bool IsWhiteSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

TextView TrimmedEnd(TextView text) {
    while (!text.empty() && IsWhiteSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

TextView Trimmed(TextView text) {
    text = TrimmedEnd(text);
    while (!text.empty() && IsWhiteSpace(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

// A blank line gives an empty text too, so callers need AtEnd to find the end of the file.
Text ByteLineReader::NextTrimmed() {
    if (bytes_.empty()) {
        return {};
    }
    size_t length = std::min(bytes_.size(), kMaxLineBytes);
    const size_t feed = bytes_.substr(0, length).find('\n');
    if (feed != std::string_view::npos) {
        length = feed + 1;
    }
    std::string_view line = bytes_.substr(0, length);
    bytes_.remove_prefix(length);
    line = line.substr(0, line.find('\0'));
    Text text = platform::FromCodePage(line);
    return Text(Trimmed(text));
}

// count_ is in characters; the division drops an odd last byte, which keeps index * 2 + 1 in At
// inside the bytes.
WideLineReader::WideLineReader(std::string_view bytes) : bytes_(bytes), count_(bytes.size() / 2) {
    if (count_ > 0 && At(0) == u'\xFEFF') {
        position_ = 1;
    }
}

char16_t WideLineReader::At(size_t index) const {
    const auto low = static_cast<unsigned char>(bytes_[index * 2]);
    const auto high = static_cast<unsigned char>(bytes_[index * 2 + 1]);
    return static_cast<char16_t>(low | (high << 8));
}

Text WideLineReader::Next(size_t maxCharacters, bool& lineComplete) {
    Text piece;
    lineComplete = false;
    while (position_ < count_ && piece.size() < maxCharacters) {
        const char16_t c = At(position_++);
        piece.push_back(c);
        if (c == u'\n') {
            lineComplete = true;
            return piece;
        }
    }
    // With a limit of 4, "abcd\n" comes as "abcd", incomplete, then "\n", complete. Without the
    // feed, "abcd" ends the file and is complete at once.
    lineComplete = position_ >= count_;
    return piece;
}

} // namespace tarn
