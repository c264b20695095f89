// The months of one lunar year exactly as LunarCalendar::LunarYearTable
// gives them, with each month's first day, and the sun's sector that places
// the leap month, computed only when a look-up asks for it. A conversion
// needs only the months around its date: two or three new moons instead of
// twelve.
#pragma once

#include "quillet/datetime/DateTime.h"

#include <array>
#include <cstdint>

namespace quillet {

class LazyYearTable {
  public:
    // Years and time zones for which every year table is known to start each
    // month after the one before (a test checks each of them), so that the
    // month holding a day is found from about two new moons.
    static constexpr std::int32_t kOrderedFirstYear = 1600;
    static constexpr std::int32_t kOrderedLastYear = 2599;
    static constexpr std::int32_t kOrderedFirstTimeZone = -12;
    static constexpr std::int32_t kOrderedLastTimeZone = 14;

    struct Month {
        std::int32_t number = 0;
        std::int32_t leap = 0;
    };

    // month11Before and month11 are LunarMonth11 of the year before and of
    // the year itself, in the current time zone.
    LazyYearTable(const DateTime& month11Before, const DateTime& month11);

    static bool IsOrdered(std::int32_t year, std::int32_t timeZone);

    int Count() const { return count_; }
    // The local midnight that starts month index (0 .. Count() - 1).
    double Midnight(int index);
    // The lunar month number and leap flag of month index.
    Month MonthOf(int index);
    // The first month with the number and leap flag, -1 when there is none.
    int Find(std::int32_t number, std::int32_t leap);
    // The month holding the instant x, as lunar::MonthHolding finds it.
    int MonthHolding(double x, bool ordered);

  private:
    std::int64_t Sector(int index);
    // Compares the sectors of months i and i + 1 for every i up to upTo
    // until the first pair that is equal, the leap month.
    void FindLeapMonthUpTo(int upTo);

    int count_ = 0;
    std::int64_t firstNewMoon_ = 0;
    std::array<double, 14> midnights_{};
    std::array<std::int64_t, 14> sectors_{};
    std::uint32_t knownMidnights_ = 0;
    std::uint32_t knownSectors_ = 0;
    int pairsCompared_ = 0;
    int leapIndex_ = -1;
};

} // namespace quillet
