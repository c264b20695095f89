// The most recent entries of a record that a long session would otherwise
// grow without end (the message boxes shown, the sounds played, the
// programs started): the oldest entry goes when a new one comes beyond the
// capacity. Scripts and tests look at what happened lately, well inside it.
#pragma once

#include <cstddef>
#include <deque>
#include <utility>

namespace platform {

template <typename Entry> class RecentRecords {
  public:
    static constexpr size_t kDefaultCapacity = 10000;

    explicit RecentRecords(size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

    // The entry's number in the whole record, for Find.
    size_t push_back(Entry entry) {
        if (entries_.size() >= capacity_) {
            entries_.pop_front();
            ++dropped_;
        }
        entries_.push_back(std::move(entry));
        return dropped_ + entries_.size() - 1;
    }
    void clear() {
        dropped_ += entries_.size();
        entries_.clear();
    }
    // The entry numbered `number` by push_back; null once it is gone.
    Entry* Find(size_t number) {
        return number >= dropped_ && number - dropped_ < entries_.size() ? &entries_[number - dropped_]
                                                                         : nullptr;
    }

    const Entry* Find(size_t number) const {
        return number >= dropped_ && number - dropped_ < entries_.size() ? &entries_[number - dropped_]
                                                                         : nullptr;
    }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const Entry& operator[](size_t index) const { return entries_[index]; }
    const Entry& back() const { return entries_.back(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    size_t capacity() const { return capacity_; }
    // How many of the oldest entries went to make room or were cleared.
    size_t dropped() const { return dropped_; }

  private:
    size_t capacity_;
    size_t dropped_ = 0;
    std::deque<Entry> entries_;
};

} // namespace platform
