// A name of one to eight ASCII characters packed into one number, so that a
// sorted table of names is searched with one comparison per step. Distinct
// names give distinct numbers; every other text gives kNotPacked.
#pragma once

#include "platform/Text.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace quillet::calc {

constexpr std::uint64_t kNotPacked = 0;

constexpr std::uint64_t PackName(platform::TextView name) {
    if (name.empty() || name.size() > 8) {
        return kNotPacked;
    }
    std::uint64_t key = 0;
    for (char16_t c : name) {
        if (c == 0 || c >= 128) {
            return kNotPacked;
        }
        key = key << 8 | c;
    }
    return key;
}

// Names and what they stand for, sorted by packed name; the first of equal
// names is kept.
template <typename Value> class PackedNameTable {
  public:
    template <typename Entries, typename NameOf, typename ValueOf>
    PackedNameTable(const Entries& entries, NameOf nameOf, ValueOf valueOf) {
        for (const auto& entry : entries) {
            entries_.emplace_back(PackName(nameOf(entry)), valueOf(entry));
        }
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        entries_.erase(std::unique(entries_.begin(), entries_.end(),
                                   [](const auto& a, const auto& b) { return a.first == b.first; }),
                       entries_.end());
    }

    // Null when the name is not in the table.
    const Value* Find(platform::TextView name) const {
        const std::uint64_t key = PackName(name);
        if (key == kNotPacked) {
            return nullptr;
        }
        auto found = std::lower_bound(entries_.begin(), entries_.end(), key,
                                      [](const auto& entry, std::uint64_t k) { return entry.first < k; });
        return found != entries_.end() && found->first == key ? &found->second : nullptr;
    }

  private:
    std::vector<std::pair<std::uint64_t, Value>> entries_;
};

} // namespace quillet::calc
