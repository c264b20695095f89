#include "quillet/datetime/YearTableCache.h"

namespace quillet {

YearTableCache& YearTableCache::ForThisThread() {
    thread_local YearTableCache cache;
    return cache;
}

const YearTable& YearTableCache::Find(std::int32_t year, std::int32_t timeZone,
                                      YearTable (*compute)(std::int32_t year)) {
    Slot& slot = slots_[static_cast<std::uint32_t>(year) % kSlots];
    if (!slot.filled || slot.year != year || slot.timeZone != timeZone) {
        slot.table = compute(year);
        slot.year = year;
        slot.timeZone = timeZone;
        slot.filled = true;
    }
    return slot.table;
}

} // namespace quillet
