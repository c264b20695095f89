// The word list of a full-screen keyboard skin and its completion lookup.
//
// The .dic file is UTF-16 little-endian text, one word a line, every line
// ended by CR LF; the most frequent words come first, because the first hit
// wins. Words keep the file's order in blocks of 2048, at most 128 blocks
// (262,144 words; further words are dropped). A word holds at most 63
// characters: a longer line is dropped whole rather than cut into pieces.
// A byte-order mark is skipped, a last line without its line end is kept,
// a line that ends in a line feed alone loses only that, and a last odd
// byte is ignored.
#pragma once

#include "platform/Text.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tarn {

class WordStore {
  public:
    static constexpr int32_t kBlockSize = 2048;
    static constexpr int32_t kMaxBlocks = 128;
    static constexpr int32_t kMaxWords = kBlockSize * kMaxBlocks;
    // Characters a word holds at most.
    static constexpr int32_t kMaxWordLength = 63;

    // Clears the store and reads the device file; a missing or unreadable
    // file leaves it empty.
    void Load(platform::TextView path);
    // The same over the file's bytes.
    void Parse(std::string_view bytes);
    void Clear();
    // Appends one word (cut to kMaxWordLength); false when the store is full
    // or the word is empty.
    bool Append(platform::TextView word);

    int32_t Count() const;
    std::optional<platform::TextView> WordAt(int32_t index) const;
    // The first word, in file order, longer than the prefix whose first
    // characters equal it without regard to case; in capitals when the
    // prefix has no small letters. Empty when none.
    platform::Text Complete(platform::TextView prefix) const;
    // Each word, in file order, longer than the prefix whose first
    // characters equal it without regard to case, as stored, until `take`
    // returns false.
    void ForEachCompletion(platform::TextView prefix,
                           const std::function<bool(platform::TextView word)>& take) const;

    // The path given to the last Load.
    const platform::Text& path() const { return path_; }

  private:
    // The words' texts stay where they were read: the file's characters are
    // read straight into one buffer, and each word is its place and length
    // in it (appended words get small buffers of their own). A lookup that
    // finds nothing reads only each word's length and folded first
    // character, kept beside the places.
    struct Block {
        std::array<const char16_t*, kBlockSize> texts{};
        std::array<uint8_t, kBlockSize> lengths{};
        std::array<char16_t, kBlockSize> foldedFirst{};
        int32_t count = 0;
    };

    // Takes the characters of a word file (already in the machine's byte
    // order) and adds its words.
    void AddLines(std::unique_ptr<char16_t[]> characters, size_t count);
    bool AddWord(const char16_t* text, size_t length);

    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<std::unique_ptr<char16_t[]>> texts_;
    platform::Text path_;
};

} // namespace tarn
