// A small per-thread store of lunar year tables, keyed by year and time
// zone. Each year has one slot (chosen by the year), so a lookup costs one
// comparison and a miss one computation.
#pragma once

#include "quillet/datetime/YearTable.h"

#include <cstdint>
#include <memory>

namespace quillet {

class YearTableCache {
  public:
    static YearTableCache& ForThisThread();

    // The table of the year in the time zone, from compute(year) when the
    // slot holds another one. The reference stays valid until the next Find.
    const YearTable& Find(std::int32_t year, std::int32_t timeZone, YearTable (*compute)(std::int32_t year));

  private:
    struct Slot {
        bool filled = false;
        std::int32_t year = 0;
        std::int32_t timeZone = 0;
        YearTable table;
    };

    static constexpr std::size_t kSlots = 512;

    std::unique_ptr<Slot[]> slots_ = std::make_unique<Slot[]>(kSlots);
};

} // namespace quillet
