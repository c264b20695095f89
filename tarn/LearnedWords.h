// The words one user has finished typing in one language, each with how
// often and how lately it was used, for word suggestions that learn.
//
// Words are told apart without regard to case; a word keeps the spelling
// with the fewest capitals it was typed in (so "The" at a sentence start
// is the same word as "the", and a name stays capitalised). A word of
// digits only, an empty one, one longer than the word store holds, or one
// with a blank, a control character or half a surrogate pair is never
// learned. At most kMaxWords are kept: past that the least used go first,
// and of those the one used longest ago (never the word being learned).
//
// Time is counted in words learned: the clock goes up by one with every
// learned word, and a word remembers the clock of its last use.
//
// The file, one per language in a folder the caller gives, is UTF-8 text:
//
//     quillet learned words 1
//     clock CLOCK
//     COUNT LAST-USE WORD        (one line a word, ended by a line feed)
//
// It is written whole into a temporary file of mode 0600 beside it, synced
// and renamed over it, so a crash at any moment leaves the old file or the
// new one. A file that breaks any rule of the format is damaged: it is
// ignored (nothing is learned from it) and replaced at the next save.
#pragma once

#include "platform/Text.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

namespace tarn {

class LearnedWords {
  public:
    static constexpr size_t kMaxWords = 20000;
    // A file of kMaxWords longest words, with room to spare.
    static constexpr size_t kMaxFileBytes = size_t{8} << 20;

    struct Entry {
        platform::Text word;
        uint32_t count = 0;
        uint64_t lastUse = 0;
    };

    static bool IsLearnable(platform::TextView word);

    // Counts a finished word; false when it is not learnable.
    bool Learn(platform::TextView word);
    void Forget();

    size_t Size() const { return entries_.size(); }
    uint64_t Clock() const { return clock_; }
    const Entry* Find(platform::TextView word) const;
    // Each entry whose word begins with the prefix, without regard to case,
    // in the order of their case-folded words.
    void ForEachStartingWith(platform::TextView prefix, const std::function<void(const Entry&)>& visit) const;

    std::string Serialize() const;
    // nullopt for a damaged file.
    static std::optional<LearnedWords> Parse(std::string_view bytes);

    // The file of a language: "learned-LANGUAGE.txt" in the folder. A
    // language name is letters, digits, "-" and "_" (at most 64); nullopt
    // for any other, which names no file.
    static std::optional<std::filesystem::path> FileOf(const std::filesystem::path& folder,
                                                       std::string_view language);
    enum class LoadResult { Loaded, Missing, Damaged, Refused };
    // Replaces what is held with the language's file; empty unless Loaded.
    LoadResult Load(const std::filesystem::path& folder, std::string_view language);
    // Writes the language's file atomically, making the folder (mode 0700)
    // when it is missing; false when it could not be written (the old file
    // then stays as it was).
    bool Save(const std::filesystem::path& folder, std::string_view language) const;

  private:
    void EvictOneBut(const platform::Text& kept);
    void Index(const platform::Text& folded, const Entry& entry);
    void Unindex(const platform::Text& folded, const Entry& entry);

    // By case-folded word.
    std::map<platform::Text, Entry> entries_;
    // The same by use (count, then last use), least used and oldest first.
    std::set<std::tuple<uint32_t, uint64_t, platform::Text>> byUse_;
    uint64_t clock_ = 0;
};

} // namespace tarn
