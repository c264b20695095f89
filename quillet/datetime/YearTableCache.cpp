#include "quillet/datetime/YearTableCache.h"

namespace quillet {

YearTableCache::~YearTableCache() {
    if (current_ == this) {
        current_ = nullptr;
    }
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
    if (days_ == nullptr) {
        days_ = std::make_unique<DaysSlot[]>(kDaysSlots);
    }
    DaysSlot& slot = days_[static_cast<std::uint32_t>(year) % kDaysSlots];
    slot.filled = false;
    fill(year, timeZone, slot.days);
    slot.year = year;
    slot.timeZone = timeZone;
    slot.filled = true;
    return slot.days;
}

} // namespace quillet
