/*
 * Splits the bytes of a word list into blocks of packed texts and finds the first longer word that
 * starts with a given prefix. Load reads the file and hands its bytes to Parse, which passes each
 * usable line to Append, the one place where blocks are filled. Count, WordAt and Complete only
 * read the blocks, and the index arithmetic relies on every block but the last being full.
 */
#include "tarn/WordStore.h"

#include "platform/Text.h"
#include "tarn/Capitals.h"
#include "tarn/DeviceFile.h"

#include <algorithm>

namespace tarn {

using platform::Text;
using platform::TextView;

void WordStore::Clear() {
    blocks_.clear();
}

void WordStore::Load(TextView path) {
    Clear();
    path_ = Text(path);
    if (std::optional<std::string> bytes = ReadDeviceFile(path, file_limit::WordList)) {
        Parse(*bytes);
    }
}

void WordStore::Parse(std::string_view bytes) {
    Clear();
    const size_t count = bytes.size() / 2;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // Puts a character together from two bytes, low byte first, so neither the buffer's alignment
    // nor the machine's byte order matters: 0x41 0x00 gives 0x0041.
    auto at = [data](size_t i) { return static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8)); };
    size_t position = (count > 0 && at(0) == u'\xFEFF') ? 1 : 0;
    Text line;
    line.reserve(kMaxWordLength + 2);
    while (position < count && Count() < kMaxWords) {
        line.clear();
        bool tooLong = false;
        for (; position < count; ++position) {
            const char16_t c = at(position);
            if (c == u'\n') {
                ++position;
                break;
            }
            // Keeps up to 64 characters, one more than a word may have, so that a 63-character
            // word still has room for its carriage return. The 65th sets tooLong, and the rest of
            // the line is read but not stored.
            if (line.size() <= static_cast<size_t>(kMaxWordLength)) {
                line.push_back(c);
            } else {
                tooLong = true;
            }
        }
        TextView word = line;
        if (!word.empty() && word.back() == u'\r') {
            word.remove_suffix(1);
        }
        if (tooLong || word.size() > static_cast<size_t>(kMaxWordLength)) {
            continue;
        }
        Append(word);
    }
}

bool WordStore::Append(TextView word) {
    // Cuts at the first zero or at 63 characters, whichever comes first; find gives npos when
    // there is no zero, and the minimum covers that too. The length therefore fits the uint8_t it
    // is stored in.
    word = word.substr(0, std::min(word.find(u'\0'), static_cast<size_t>(kMaxWordLength)));
    if (word.empty()) {
        return false;
    }
    if (blocks_.empty() || blocks_.back()->count == kBlockSize) {
        if (static_cast<int32_t>(blocks_.size()) == kMaxBlocks) {
            return false;
        }
        blocks_.push_back(std::make_unique<Block>());
        blocks_.back()->text.reserve(static_cast<size_t>(kBlockSize) * 12);
    }
    Block& block = *blocks_.back();
    const auto slot = static_cast<size_t>(block.count);
    block.offsets[slot] = static_cast<uint32_t>(block.text.size());
    block.text.insert(block.text.end(), word.begin(), word.end());
    block.text.push_back(u'\0');
    block.lengths[slot] = static_cast<uint8_t>(word.size());
    block.foldedFirst[slot] = platform::FoldCase(word.front());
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
    const Block& block = *blocks_[static_cast<size_t>(index / kBlockSize)];
    const auto slot = static_cast<size_t>(index % kBlockSize);
    // The view points into the block's text, so it holds only until the store is cleared or an
    // Append makes that vector grow.
    return TextView(block.text.data() + block.offsets[slot], block.lengths[slot]);
}

Text WordStore::Complete(TextView prefix) const {
    // No stored word is longer than 63 characters, so a prefix of that length can have no
    // completion. The bound also lets the length fit the uint8_t below.
    if (prefix.empty() || prefix.size() >= static_cast<size_t>(kMaxWordLength)) {
        return {};
    }
    const auto length = static_cast<uint8_t>(prefix.size());
    const char16_t first = platform::FoldCase(prefix.front());
    for (const std::unique_ptr<Block>& block : blocks_) {
        for (int32_t slot = 0; slot < block->count; ++slot) {
            const auto i = static_cast<size_t>(slot);
            if (block->foldedFirst[i] != first || block->lengths[i] <= length) {
                continue;
            }
            const TextView word(block->text.data() + block->offsets[i], block->lengths[i]);
            if (!platform::EqualsIgnoringCase(word.substr(0, prefix.size()), prefix)) {
                continue;
            }
            return HasNoSmallLetters(prefix) ? ToCapitals(word) : Text(word);
        }
    }
    return {};
}

} // namespace tarn
