/*
 * Fills and empties the slots that the inline look-ups of one thread's lunar year cache search. A
 * miss in Find goes to Fill, which stores the computed table with its ordering flag and month
 * index; a miss in FindDays goes to FillDays. Create publishes the thread's cache through
 * current_, which later look-ups read directly.
 */
#include "quillet/datetime/YearTableCache.h"

namespace quillet {

YearTableCache::~YearTableCache() {
    if (current_ == this) {
        current_ = nullptr;
    }
}

void YearTableCache::EmptyDaysSlots(DaysSlot* slots) {
    // Slot 0 gets year 1 and slot 255 gets year 256, which belongs in slot 0, so no look-up can
    // match.
    for (std::size_t i = 0; i < kDaysSlots; ++i) {
        // Year i + 1 belongs in the next slot.
        slots[i].year = static_cast<std::int32_t>(i + 1);
    }
}

std::unique_ptr<YearTableCache::DaysSlot[]> YearTableCache::MakeDaysSlots() {
    auto slots = std::make_unique<DaysSlot[]>(kDaysSlots);
    EmptyDaysSlots(slots.get());
    return slots;
}

void YearTableCache::Clear() {
    for (std::size_t i = 0; i < kTableSlots; ++i) {
        tables_[i].filled = false;
    }
    EmptyDaysSlots(days_.get());
}

YearTableCache& YearTableCache::Create() {
    thread_local YearTableCache cache;
    current_ = &cache;
    return cache;
}

const YearTableCache::Year& YearTableCache::Fill(TableSlot& slot, std::int32_t year, std::int32_t timeZone,
                                                 YearTable (*compute)(std::int32_t year)) {
    Year& cached = slot.cached;
    cached.table = compute(year);
    const YearTable& table = cached.table;
    cached.ordered = true;
    for (int i = 1; i < table.count; ++i) {
        cached.ordered = cached.ordered && table[i - 1].localMidnight < table[i].localMidnight;
    }
    for (auto& byNumber : cached.firstMonth) {
        byNumber.fill(-1);
    }
    // Runs from the last entry down so that the earliest month wins: month 11 opens and closes the
    // table, and firstMonth[0][11] ends as 0.
    for (int i = table.count - 1; i >= 0; --i) {
        const YearTable::Entry& entry = table[i];
        if (entry.lunarMonth >= 1 && entry.lunarMonth <= 12 && (entry.leap == 0 || entry.leap == 1)) {
            cached.firstMonth[static_cast<std::size_t>(entry.leap)]
                             [static_cast<std::size_t>(entry.lunarMonth)] = static_cast<std::int8_t>(i);
        }
    }
    slot.year = year;
    slot.timeZone = timeZone;
    slot.filled = true;
    return cached;
}

const YearTableCache::Days& YearTableCache::FillDays(std::int32_t year, std::int32_t timeZone,
                                                     DaysFiller fill) {
    // The unsigned conversion keeps the index in 0..255 for negative years too: year -1 gives slot
    // 255.
    DaysSlot& slot = days_[static_cast<std::uint32_t>(year) % kDaysSlots];
    // Emptied first: filling converts days through the tables, and a
    // half-filled slot must not be found meanwhile.
    slot.year = static_cast<std::int32_t>(static_cast<std::uint32_t>(year) + 1);
    fill(year, timeZone, slot.days);
    slot.year = year;
    slot.timeZone = timeZone;
    return slot.days;
}

} // namespace quillet
