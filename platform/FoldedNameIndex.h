// Finds entries by name without regard to case, each code unit folded as
// FoldCase folds it. The index keeps no copy of the names: its owner keeps
// them, and the look-up asks the owner for an entry's name. It is one flat
// open-addressing table (linear probing, at most half full) of a hash and an
// entry per slot, so that adding a name allocates only when the table grows
// and a look-up mostly reads a single slot; a large registry key costs no
// allocation and no scattered node per name.
#pragma once

#include "platform/Text.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

// FoldCase, with plain ASCII (most names) folded here without the table.
inline char16_t FoldCodeUnit(char16_t c) {
    if (c >= 0x80) {
        return FoldCase(c);
    }
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// Whether two names are equal with each code unit folded.
inline bool SameFoldedName(TextView a, TextView b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && FoldCodeUnit(a[i]) != FoldCodeUnit(b[i])) {
            return false;
        }
    }
    return true;
}

template <typename Entry> class FoldedNameIndex {
  public:
    // The entry named `name` (`nameOf(entry)` gives an entry's name), or null.
    template <typename NameOf> Entry* Find(TextView name, const NameOf& nameOf) {
        if (count_ == 0) {
            return nullptr;
        }
        const uint32_t hash = HashOf(name);
        for (size_t i = hash & Mask(); slots_[i].hash != kEmpty; i = (i + 1) & Mask()) {
            if (slots_[i].hash == hash && SameFoldedName(nameOf(slots_[i].entry), name)) {
                return &slots_[i].entry;
            }
        }
        return nullptr;
    }

    // Adds an entry under a name the index does not hold yet.
    void Insert(TextView name, Entry entry) {
        if ((count_ + 1) * 2 > slots_.size()) {
            Grow();
        }
        Place(HashOf(name), std::move(entry));
        ++count_;
    }

    // The entry named `name`, or `entry` added under that name when there is
    // none; the flag tells whether it was added.
    template <typename NameOf>
    std::pair<Entry*, bool> FindOrInsert(TextView name, Entry entry, const NameOf& nameOf) {
        if ((count_ + 1) * 2 > slots_.size()) {
            Grow();
        }
        const uint32_t hash = HashOf(name);
        size_t i = hash & Mask();
        for (; slots_[i].hash != kEmpty; i = (i + 1) & Mask()) {
            if (slots_[i].hash == hash && SameFoldedName(nameOf(slots_[i].entry), name)) {
                return {&slots_[i].entry, false};
            }
        }
        slots_[i] = Slot{hash, std::move(entry)};
        ++count_;
        return {&slots_[i].entry, true};
    }

    // Removes the entry `entry` that was added under `name`.
    void Erase(TextView name, const Entry& entry) {
        size_t hole = SlotOf(HashOf(name), entry);
        if (hole == kNoSlot) {
            return;
        }
        // Later slots of the same probe run move up into the hole, so that
        // no look-up stops early at it.
        for (size_t next = (hole + 1) & Mask(); slots_[next].hash != kEmpty; next = (next + 1) & Mask()) {
            size_t home = slots_[next].hash & Mask();
            bool homeInRun = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
            if (!homeInRun) {
                slots_[hole] = std::move(slots_[next]);
                hole = next;
            }
        }
        slots_[hole] = Slot{};
        --count_;
    }

    // Makes the entry `from`, added under `name`, read `to` (its owner moved it).
    void Repoint(TextView name, const Entry& from, Entry to) {
        size_t slot = SlotOf(HashOf(name), from);
        if (slot != kNoSlot) {
            slots_[slot].entry = std::move(to);
        }
    }

    // Room for `count` names without growing; only on an empty index.
    void Reserve(size_t count) {
        size_t size = 8;
        while (size < count * 2) {
            size *= 2;
        }
        if (count_ == 0 && size > slots_.size()) {
            slots_ = std::vector<Slot>(size);
        }
    }

    // Builds the index of many entries at once, each with the HashOf of its
    // name (names all different, none in the index yet). On an empty index
    // they are placed grouped by the part of the table they belong in, so
    // that a large table is written front to back rather than with a cache
    // miss per entry; the table holds them as though inserted one by one.
    void InsertAll(const std::vector<Entry>& entries, const std::vector<uint32_t>& hashes) {
        if (count_ != 0 || entries.size() < kGroups) {
            for (size_t i = 0; i < entries.size(); ++i) {
                if ((count_ + 1) * 2 > slots_.size()) {
                    Grow();
                }
                Place(hashes[i], entries[i]);
                ++count_;
            }
            return;
        }
        Reserve(entries.size());
        size_t shift = 0;
        while ((slots_.size() >> shift) > kGroups) {
            ++shift;
        }
        auto groupOf = [this, shift](uint32_t hash) { return (hash & Mask()) >> shift; };
        std::vector<uint32_t> groupStart(kGroups + 1, 0);
        for (uint32_t hash : hashes) {
            ++groupStart[groupOf(hash) + 1];
        }
        for (size_t group = 1; group <= kGroups; ++group) {
            groupStart[group] += groupStart[group - 1];
        }
        std::vector<uint32_t> order(entries.size());
        for (uint32_t i = 0; i < entries.size(); ++i) {
            order[groupStart[groupOf(hashes[i])]++] = i;
        }
        for (uint32_t i : order) {
            Place(hashes[i], entries[i]);
        }
        count_ = entries.size();
    }

    // The hash a name is indexed by.
    static uint32_t HashOf(TextView name) {
        uint32_t hash = 2166136261U;
        for (char16_t c : name) {
            hash = (hash ^ FoldCodeUnit(c)) * 16777619U;
        }
        // Mixed, so that the low bits that pick a slot depend on every character.
        hash ^= hash >> 16;
        hash *= 0x85EBCA6BU;
        hash ^= hash >> 13;
        return hash == kEmpty ? 1 : hash;
    }

    // Empties the index and gives its memory back.
    void Clear() {
        slots_ = std::vector<Slot>();
        count_ = 0;
    }

  private:
    struct Slot {
        uint32_t hash = 0;
        Entry entry{};
    };
    static constexpr uint32_t kEmpty = 0;
    static constexpr size_t kNoSlot = SIZE_MAX;

    // Entries placed at once (InsertAll) are grouped by this many parts of
    // the table.
    static constexpr size_t kGroups = 1024;

    size_t Mask() const { return slots_.size() - 1; }

    size_t SlotOf(uint32_t hash, const Entry& entry) const {
        if (count_ == 0) {
            return kNoSlot;
        }
        for (size_t i = hash & Mask(); slots_[i].hash != kEmpty; i = (i + 1) & Mask()) {
            if (slots_[i].hash == hash && slots_[i].entry == entry) {
                return i;
            }
        }
        return kNoSlot;
    }

    void Place(uint32_t hash, Entry entry) {
        size_t i = hash & Mask();
        while (slots_[i].hash != kEmpty) {
            i = (i + 1) & Mask();
        }
        slots_[i] = Slot{hash, std::move(entry)};
    }

    void Grow() {
        std::vector<Slot> old =
            std::exchange(slots_, std::vector<Slot>(slots_.empty() ? 8 : slots_.size() * 2));
        for (Slot& slot : old) {
            if (slot.hash != kEmpty) {
                Place(slot.hash, std::move(slot.entry));
            }
        }
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

} // namespace platform
