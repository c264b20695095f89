/*
 * Fills a word list from UTF-16 little-endian bytes and searches it by prefix. Load and Parse
 * clear the store, put the characters in one heap buffer and hand it to AddLines, which cuts it
 * into lines and has AddWord record where each word lies. Append goes through AddWord too, with a
 * small buffer for its one word. The buffers belong to texts_, so views from WordAt and
 * ForEachCompletion are good only until the next Clear, Load or Parse. Complete is
 * ForEachCompletion stopped at its first hit.
 */
#include "tarn/WordStore.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "tarn/Capitals.h"
#include "tarn/DeviceFile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarn {

using platform::Text;
using platform::TextView;

namespace {

// Closes the descriptor it holds.
class OpenFile {
  public:
    explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
    // Two holders of one descriptor would close it twice, so copying is ruled out.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        // A failed open is held as -1, which must not be passed to close.
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    int get() const { return descriptor_; }

  private:
    int descriptor_;
};

// Reads up to `size` bytes into `buffer`; the bytes read, or -1 on an error.
ssize_t ReadUpTo(int descriptor, char* buffer, size_t size) {
    size_t filled = 0;
    // read may return fewer bytes than asked for, so it is repeated until the buffer is full or
    // the file ends.
    while (filled < size) {
        const ssize_t count = ::read(descriptor, buffer + filled, size - filled);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return -1;
        }
        if (count == 0) {
            break;
        }
        filled += static_cast<size_t>(count);
    }
    return static_cast<ssize_t>(filled);
}

// On a little-endian machine this compiles to nothing. On a big-endian one the file bytes 41 00
// are first read as 0x4100 and swapped here to 0x0041.
void ToMachineOrder(char16_t* characters, size_t count) {
    if constexpr (std::endian::native != std::endian::little) {
        for (size_t i = 0; i < count; ++i) {
            characters[i] = static_cast<char16_t>((characters[i] >> 8) | (characters[i] << 8));
        }
    }
}

} // namespace

// The blocks hold bare pointers into texts_, so the two must be emptied together. path_ stays.
void WordStore::Clear() {
    blocks_.clear();
    texts_.clear();
}

void WordStore::Load(TextView path) {
    // Clearing first means that each early return below leaves an empty store, with path_ still
    // naming the file that was asked for.
    Clear();
    path_ = Text(path);
    // The device file as ReadDeviceFile takes it (a regular file, no link,
    // within the limit), but read straight into the characters' buffer.
    std::optional<std::filesystem::path> host = platform::Device::Current().files().HostPath(path);
    if (!host) {
        return;
    }
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer. The type and size are
    // then checked on the open descriptor, so they describe the very file that is read.
    const OpenFile file(::open(host->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) > file_limit::WordList) {
        return;
    }
    // Halving drops an odd last byte: 7 bytes give 3 characters, and only 6 bytes are read.
    const size_t count = static_cast<size_t>(info.st_size) / 2;
    // The buffer starts uninitialised, so only the characters that were really read may be used.
    auto characters = std::make_unique_for_overwrite<char16_t[]>(std::max<size_t>(count, 1));
    const ssize_t read = ReadUpTo(file.get(), reinterpret_cast<char*>(characters.get()), count * 2);
    if (read < 0) {
        return;
    }
    // A file that shrank since it was measured ends where the read ended.
    const size_t got = static_cast<size_t>(read) / 2;
    ToMachineOrder(characters.get(), got);
    AddLines(std::move(characters), got);
}

void WordStore::Parse(std::string_view bytes) {
    Clear();
    const size_t count = bytes.size() / 2;
    auto characters = std::make_unique_for_overwrite<char16_t[]>(std::max<size_t>(count, 1));
    // The copy lets the caller's bytes go away after the call and gives the characters their
    // proper alignment.
    std::memcpy(characters.get(), bytes.data(), count * 2);
    ToMachineOrder(characters.get(), count);
    AddLines(std::move(characters), count);
}

void WordStore::AddLines(std::unique_ptr<char16_t[]> characters, size_t count) {
    const char16_t* data = characters.get();
    size_t position = (count > 0 && data[0] == u'\xFEFF') ? 1 : 0;
    while (position < count && Count() < kMaxWords) {
        const size_t start = position;
        // Without a further line feed, find gives the end of the data, which keeps an unfinished
        // last line. In "ab\r\ncd" the first line ends at 3 and the next starts at 4; the second
        // ends at 6, the count, and the loop stops.
        const size_t end = static_cast<size_t>(std::find(data + start, data + count, u'\n') - data);
        position = end < count ? end + 1 : count;
        size_t length = end - start;
        if (length > 0 && data[start + length - 1] == u'\r') {
            --length;
        }
        // The length is tested before the cut at a zero, so a line of 70 characters is dropped
        // even if a zero stands at its fifth.
        if (length > static_cast<size_t>(kMaxWordLength)) {
            continue;
        }
        // A zero ends the word, as it ends a line's text.
        const TextView line(data + start, length);
        AddWord(line.data(), std::min(line.find(u'\0'), line.size()));
    }
    // Moving the pointer leaves the characters where they are, so the places recorded by AddWord
    // stay valid.
    texts_.push_back(std::move(characters));
}

bool WordStore::Append(TextView word) {
    // When there is no zero, find gives npos and the limit of 63 decides. A word that starts with
    // a zero becomes empty and is refused.
    word = word.substr(0, std::min(word.find(u'\0'), static_cast<size_t>(kMaxWordLength)));
    if (word.empty() || Count() >= kMaxWords) {
        return false;
    }
    auto text = std::make_unique_for_overwrite<char16_t[]>(word.size());
    std::copy(word.begin(), word.end(), text.get());
    if (!AddWord(text.get(), word.size())) {
        return false;
    }
    texts_.push_back(std::move(text));
    return true;
}

// Only the pointer is stored, so the caller must keep the characters alive in texts_.
bool WordStore::AddWord(const char16_t* text, size_t length) {
    if (length == 0) {
        return false;
    }
    // A block is added only when the last one is full. Count and WordAt rely on this: all blocks
    // before the last hold exactly kBlockSize words.
    if (blocks_.empty() || blocks_.back()->count == kBlockSize) {
        if (static_cast<int32_t>(blocks_.size()) == kMaxBlocks) {
            return false;
        }
        blocks_.push_back(std::make_unique<Block>());
    }
    Block& block = *blocks_.back();
    const auto slot = static_cast<size_t>(block.count);
    block.texts[slot] = text;
    // Both callers limit a word to kMaxWordLength, so its length fits in one byte.
    block.lengths[slot] = static_cast<uint8_t>(length);
    block.foldedFirst[slot] = platform::FoldCase(text[0]);
    ++block.count;
    return true;
}

int32_t WordStore::Count() const {
    if (blocks_.empty()) {
        return 0;
    }
    // Three blocks with 10 words in the last give 2 * 2048 + 10 = 4106.
    return static_cast<int32_t>(blocks_.size() - 1) * kBlockSize + blocks_.back()->count;
}

std::optional<TextView> WordStore::WordAt(int32_t index) const {
    if (index < 0 || index >= Count()) {
        return std::nullopt;
    }
    // Index 5000 lies in block 2, slot 904.
    const Block& block = *blocks_[static_cast<size_t>(index / kBlockSize)];
    const auto slot = static_cast<size_t>(index % kBlockSize);
    return TextView(block.texts[slot], block.lengths[slot]);
}

Text WordStore::Complete(TextView prefix) const {
    Text result;
    ForEachCompletion(prefix, [&](TextView word) {
        result = HasNoSmallLetters(prefix) ? ToCapitals(word) : Text(word);
        return false;
    });
    return result;
}

void WordStore::ForEachCompletion(TextView prefix, const std::function<bool(TextView word)>& take) const {
    // No stored word is longer than 63 characters, so a prefix of that length or more cannot have
    // a completion.
    if (prefix.empty() || prefix.size() >= static_cast<size_t>(kMaxWordLength)) {
        return;
    }
    const auto length = static_cast<uint8_t>(prefix.size());
    const char16_t first = platform::FoldCase(prefix.front());
    for (const std::unique_ptr<Block>& block : blocks_) {
        for (int32_t slot = 0; slot < block->count; ++slot) {
            const auto i = static_cast<size_t>(slot);
            // These two tests turn down most candidates without touching the word's text, which
            // lies in another part of memory.
            if (block->foldedFirst[i] != first || block->lengths[i] <= length) {
                continue;
            }
            const TextView word(block->texts[i], block->lengths[i]);
            if (platform::EqualsIgnoringCase(word.substr(0, prefix.size()), prefix) && !take(word)) {
                return;
            }
        }
    }
}

} // namespace tarn
