// A small per-thread store of lunar year tables, keyed by year and time
// zone, and of the lunar dates of every day of a Gregorian year made from
// them. Each year has one slot of each kind (chosen by the year), so a
// lookup costs one comparison and a miss one computation.
#pragma once

#include "quillet/datetime/YearTable.h"

#include <array>
#include <cstdint>
#include <memory>

namespace quillet {

class YearTableCache {
  public:
    struct Year {
        YearTable table;
        // Every month starts after the one before it, so the month holding
        // a day may be searched for in any order.
        bool ordered = false;
        // The first month with a lunar month number (1..12) and leap flag,
        // at [leap][number], -1 when none has them.
        std::array<std::array<std::int8_t, 13>, 2> firstMonth{};
    };

    // The lunar date of one day, with its weekday; the lunar year is the
    // Gregorian year plus yearStep, less 1. Day 0 marks a date that does not
    // exist, or a year whose days could not all be held.
    struct LunarDay {
        std::uint8_t day = 0;
        std::uint8_t month = 0;
        std::uint8_t leap = 0;
        std::uint8_t weekday = 0;
        std::uint8_t yearStep = 0;
    };

    // The lunar dates of the days of one Gregorian year, by month (0..11)
    // and day of the month (0..30).
    struct Days {
        std::array<std::array<LunarDay, 31>, 12> lunarDays{};
    };

    using DaysFiller = void (*)(std::int32_t year, std::int32_t timeZone, Days& days);

    YearTableCache() = default;
    YearTableCache(const YearTableCache&) = delete;
    YearTableCache& operator=(const YearTableCache&) = delete;
    ~YearTableCache();

    static YearTableCache& ForThisThread() {
        YearTableCache* cache = current_;
        return cache != nullptr ? *cache : Create();
    }

    // The table of the year in the time zone, from compute(year) when the
    // slot holds another one. The reference stays valid until the next Find
    // of a year with the same slot.
    const Year& Find(std::int32_t year, std::int32_t timeZone, YearTable (*compute)(std::int32_t year)) {
        TableSlot& slot = tables_[static_cast<std::uint32_t>(year) % kTableSlots];
        if (slot.filled && slot.year == year && slot.timeZone == timeZone) [[likely]] {
            return slot.cached;
        }
        return Fill(slot, year, timeZone, compute);
    }

    // Forgets every table and every year of days.
    void Clear();

    // This thread's cache, null before its first use.
    static const YearTableCache* ForThisThreadIfMade() { return current_; }

    // The days of the Gregorian year in the time zone if this cache holds
    // them, else null.
    const Days* CachedDays(std::int32_t year, std::int32_t timeZone) const {
        const DaysSlot& slot = days_[static_cast<std::uint32_t>(year) % kDaysSlots];
        return slot.year == year && slot.timeZone == timeZone ? &slot.days : nullptr;
    }

    // The days of the Gregorian year in the time zone, from fill(year, timeZone, days)
    // when the slot holds another year. The reference stays valid until the
    // next FindDays of a year with the same slot.
    const Days& FindDays(std::int32_t year, std::int32_t timeZone, DaysFiller fill) {
        const Days* days = CachedDays(year, timeZone);
        return days != nullptr ? *days : FillDays(year, timeZone, fill);
    }

  private:
    struct TableSlot {
        bool filled = false;
        std::int32_t year = 0;
        std::int32_t timeZone = 0;
        Year cached;
    };

    // An empty slot holds a year that its place cannot hold (see
    // EmptyDaysSlots), so a look-up checks the year alone. A slot's size is a
    // power of two, so that its place is a shift of its index.
    struct alignas(2048) DaysSlot {
        std::int32_t year = 0;
        std::int32_t timeZone = 0;
        Days days;
    };

    static constexpr std::size_t kTableSlots = 512;
    static constexpr std::size_t kDaysSlots = 256;

    static YearTableCache& Create();
    static void EmptyDaysSlots(DaysSlot* slots);
    static std::unique_ptr<DaysSlot[]> MakeDaysSlots();
    static const Year& Fill(TableSlot& slot, std::int32_t year, std::int32_t timeZone,
                            YearTable (*compute)(std::int32_t year));
    const Days& FillDays(std::int32_t year, std::int32_t timeZone, DaysFiller fill);

    // This thread's cache once made: a plain pointer, so that a lookup needs
    // no check whether the thread's cache has been constructed yet.
    static inline thread_local constinit YearTableCache* current_ = nullptr;

    std::unique_ptr<TableSlot[]> tables_ = std::make_unique<TableSlot[]>(kTableSlots);
    std::unique_ptr<DaysSlot[]> days_ = MakeDaysSlots();
};

} // namespace quillet
