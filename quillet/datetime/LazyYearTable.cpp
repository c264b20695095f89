/*
 * Works out a lunar year's months on demand and remembers each answer. The two month 11 dates
 * given to the constructor fix the first and last midnights and the count; Midnight fills in those
 * between. MonthOf needs sectors only in a 14-month year, and each Sector asks Midnight for its
 * month's start. Values depend on the current time zone, so it must not change while a table is in
 * use.
 */
#include "quillet/datetime/LazyYearTable.h"

#include "quillet/datetime/LunarArithmetic.h"
#include "quillet/datetime/LunarCalendar.h"

namespace quillet {

using lunar::Floor;
using lunar::ModOne;

LazyYearTable::LazyYearTable(const DateTime& month11Before, const DateTime& month11) {
    const double start = LunarCalendar::LocalJulianDay(month11Before);
    const double end = LunarCalendar::LocalJulianDay(month11);
    // The midnight may fall shortly before its new moon, so the count of lunations is rounded to
    // the nearest; flooring could land one too early.
    firstNewMoon_ = Floor((start - lunar::kFirstNewMoon) * lunar::kPerSynodicMonth + 0.5);
    // Both month 11s are entries: 12 lunations, about 354 days, make 13 months, and 13, about 384
    // days, make 14.
    count_ = end - start > 365 ? 14 : 13;
    midnights_[0] = start;
    midnights_[static_cast<std::size_t>(count_ - 1)] = end;
    knownMidnights_ = 1U | (1U << (count_ - 1));
}

bool LazyYearTable::IsOrdered(std::int32_t year, std::int32_t timeZone) {
    return year >= kOrderedFirstYear && year <= kOrderedLastYear && timeZone >= kOrderedFirstTimeZone &&
           timeZone <= kOrderedLastTimeZone;
}

double LazyYearTable::Midnight(int index) {
    const auto slot = static_cast<std::size_t>(index);
    if ((knownMidnights_ & (1U << index)) == 0) {
        const std::int64_t k = firstNewMoon_ + index;
        const std::optional<std::int64_t> dayNumber = LunarCalendar::NewMoonLocalDayNumber(k);
        if (dayNumber && *dayNumber >= lunar::kRoundTripFirstDay && *dayNumber <= lunar::kRoundTripLastDay) {
            // A Julian day starts at noon, hence the half day. Day 2451545 at time zone 7 starts
            // at 2451544.5 - 7/24, about 2451544.208.
            midnights_[slot] =
                (static_cast<double>(*dayNumber) - 0.5) - LunarCalendar::TimeZone() * lunar::kPerHour;
        } else {
            midnights_[slot] = LunarCalendar::LocalJulianDay(LunarCalendar::NewMoonLocalDate(k));
        }
        knownMidnights_ |= 1U << index;
    }
    return midnights_[slot];
}

std::int64_t LazyYearTable::Sector(int index) {
    const auto slot = static_cast<std::size_t>(index);
    if ((knownSectors_ & (1U << index)) == 0) {
        sectors_[slot] = LunarCalendar::SunSector(Midnight(index));
        knownSectors_ |= 1U << index;
    }
    return sectors_[slot];
}

void LazyYearTable::FindLeapMonthUpTo(int upTo) {
    const int last = count_ - 1;
    // The position is kept between calls, so no pair is compared twice. Stopping before last keeps
    // the pair's second month inside the table.
    while (leapIndex_ < 0 && pairsCompared_ <= upTo && pairsCompared_ < last) {
        if (Sector(pairsCompared_) == Sector(pairsCompared_ + 1)) {
            leapIndex_ = pairsCompared_;
        }
        ++pairsCompared_;
    }
}

LazyYearTable::Month LazyYearTable::MonthOf(int index) {
    // Only a 14-month year has a leap month; from it on, every month takes
    // the number of the month before it.
    if (count_ == 14) {
        FindLeapMonthUpTo(index);
        if (leapIndex_ >= 0 && leapIndex_ <= index) {
            // With the leap month at index 3, index 2 is month 1, index 3 is leap month 1 and
            // index 4 is month 2.
            return Month{ModOne(index + 10, 12), index == leapIndex_ ? 1 : 0};
        }
    }
    return Month{ModOne(index + 11, 12), 0};
}

int LazyYearTable::Find(std::int32_t number, std::int32_t leap) {
    // Month 11 can stand at both ends; searching forward returns the one that opens the year.
    for (int i = 0; i < count_; ++i) {
        const Month month = MonthOf(i);
        if (month.number == number && month.leap == leap) {
            return i;
        }
    }
    return -1;
}

int LazyYearTable::MonthHolding(double x, bool ordered) {
    return lunar::MonthHolding(x, count_, ordered, [this](int index) { return Midnight(index); });
}

} // namespace quillet
