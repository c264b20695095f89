// A name of one to eight ASCII characters packed into one number, so that a
// table of names is searched by comparing numbers. Distinct
// names give distinct numbers; every other text gives kNotPacked.
#pragma once

#include "platform/Text.h"

#include <cstddef>
#include <cstdint>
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

// Names and what they stand for, in an open-addressed table of packed
// names: a look-up hashes once and mostly compares once. The first of equal
// names is kept.
template <typename Value> class PackedNameTable {
  public:
    template <typename Entries, typename NameOf, typename ValueOf>
    PackedNameTable(const Entries& entries, NameOf nameOf, ValueOf valueOf) {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : entries) {
            ++count;
        }
        // At most half full, so that probes stay short.
        std::size_t size = 16;
        while (size < 2 * count) {
            size *= 2;
        }
        slots_.resize(size);
        for (const auto& entry : entries) {
            const std::uint64_t key = PackName(nameOf(entry));
            if (key == kNotPacked) {
                continue;
            }
            std::size_t at = SlotOf(key);
            while (slots_[at].key != kNotPacked && slots_[at].key != key) {
                at = (at + 1) & (slots_.size() - 1);
            }
            if (slots_[at].key == kNotPacked) {
                slots_[at] = {key, valueOf(entry)};
            }
        }
    }

    // Null when the name is not in the table.
    const Value* Find(platform::TextView name) const {
        const std::uint64_t key = PackName(name);
        if (key == kNotPacked) {
            return nullptr;
        }
        for (std::size_t at = SlotOf(key);; at = (at + 1) & (slots_.size() - 1)) {
            if (slots_[at].key == key) {
                return &slots_[at].value;
            }
            if (slots_[at].key == kNotPacked) {
                return nullptr;
            }
        }
    }

  private:
    struct Slot {
        std::uint64_t key = kNotPacked;
        Value value{};
    };

    std::size_t SlotOf(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 32) & (slots_.size() - 1);
    }

    std::vector<Slot> slots_;
};

} // namespace quillet::calc
