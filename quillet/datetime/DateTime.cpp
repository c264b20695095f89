/*
 * Turns civil dates into day numbers and back, and builds every move, day difference and weekday
 * on fields that InRange has clamped first. The moving methods all end in MoveBySeconds, which
 * turns the value into seconds since 1 January 1970, adds the distance and splits the sum into
 * date and time again. Bad fields are handled in two ways: the public constructor resets them and
 * Set clamps them, both settling the month before they judge the day. Unchecked skips both, so a
 * value may hold impossible fields until Set, Normalise or a move rewrites them.
 */
#include "quillet/datetime/DateTime.h"

#include "quillet/datetime/LocalClock.h"

#include <algorithm>
#include <limits>

namespace quillet {

namespace {

constexpr std::int32_t kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::int64_t kSecondsPerDay = 86400;

// Rounds toward minus infinity where C++ division truncates toward zero, so that the remainder
// left for a positive divisor is never negative: -1 by 86400 gives -1, not 0.
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// Days since 1 January 1970 of a proleptic Gregorian date (month 1..12),
// counted in 400-year eras so that any year works.
std::int64_t DaysFromCivil(std::int64_t year, std::int32_t month, std::int32_t day) {
    // Years are counted from March, so that a leap day is the last day of its year and shifts no
    // month after it.
    year -= month <= 2 ? 1 : 0;
    std::int64_t era = FloorDivide(year, 400);
    std::int64_t yearOfEra = year - era * 400;
    // March to July have 153 days, and the pattern repeats from August, so (153 * m + 2) / 5 gives
    // the days before month m, March being 0: August, m = 5, starts at day 153.
    std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era has 146097 days, and 719468 days lie between 1 March of year 0 and 1 January 1970. 1
    // March 2000 opens era 5: 5 * 146097 - 719468 = 11017.
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    std::int64_t year;
    std::int32_t month;
    std::int32_t day;
};

// The inverse of DaysFromCivil. The year stays 64-bit so that MoveBySeconds can test it before
// narrowing.
CivilDate CivilFromDays(std::int64_t days) {
    days += 719468;
    std::int64_t era = FloorDivide(days, 146097);
    std::int64_t dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365. The last term matters only on the era's
    // final day: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    auto day = static_cast<std::int32_t>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    auto month = static_cast<std::int32_t>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return CivilDate{year, month, day};
}

// Weekday 1..7 (Monday first) counted from the day number; 1 January 1970
// was a Thursday.
std::int32_t WeekdayFromDayNumber(std::int64_t days) {
    // The remainder may be as low as -6, so 7 is added before the second one. Day 0 gives 3, a
    // Thursday; day -1 gives 2, a Wednesday.
    std::int64_t fromMonday = (days % 7 + 7 + 3) % 7;
    return static_cast<std::int32_t>(fromMonday + 1);
}

// The month-key method. It agrees with the proleptic calendar for every year
// from 1 on; years 0 and below take the last two digits of the absolute
// value, which does not, so those are counted by day number instead.
std::int32_t WeekdayByMonthKeys(std::int32_t year, std::int32_t month, std::int32_t day) {
    // The keys hold for years 2000 to 2099; other centuries are corrected below. For 1 January
    // 2000 the sum is 6 + 0 + 1 + 0 = 7, less 1 for the leap year: 6, Saturday.
    constexpr std::int32_t kMonthKeys[12] = {6, 2, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    std::int64_t lastTwoDigits = year % 100;
    std::int64_t weekday = kMonthKeys[month - 1] + lastTwoDigits / 4 + day + lastTwoDigits;
    // The term lastTwoDigits / 4 already counts this year's leap day, which January and February
    // have not reached yet.
    if (DateTime::IsLeapYear(year) && month <= 2) {
        weekday -= 1;
    }
    std::int64_t century = year / 100;
    // A century is 5 days over whole weeks, or 6 when it holds one more leap day, so each step
    // back adds 2 or 1. For 1 January 1900 the sum 7 becomes 8, which wraps to 1, Monday.
    if (century < 20) {
        for (std::int64_t later = century + 1; later <= 20; ++later) {
            weekday += later % 4 == 0 ? 1 : 2;
        }
    } else if (century > 20) {
        // Centuries 21..century: two each, one less for every multiple of 4.
        std::int64_t count = century - 20;
        std::int64_t multiplesOfFour = century / 4 - 20 / 4;
        weekday -= 2 * count - multiplesOfFour;
    }
    return static_cast<std::int32_t>(((weekday - 1) % 7 + 7) % 7 + 1);
}

std::int32_t ClampTo(std::int32_t value, std::int32_t low, std::int32_t high) {
    return std::clamp(value, low, high);
}

bool InRangeOf(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

} // namespace

DateTime::DateTime() {
    // The reading goes through the resetting constructor, so a bad field from a plugged-in source
    // is reset too.
    LocalTime now = LocalClock::Now();
    *this = DateTime(now.year, now.month, now.day, now.hour, now.minute, now.second);
}

DateTime::DateTime(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                   std::int32_t minute, std::int32_t second)
    : year_(year), month_(InRangeOf(month, 1, 12) ? month : 1), hour_(InRangeOf(hour, 0, 23) ? hour : 0),
      minute_(InRangeOf(minute, 0, 59) ? minute : 0), second_(InRangeOf(second, 0, 59) ? second : 0) {
    // The day is judged against the month already reset: day 31 of month 13 becomes 31 January,
    // while 30 February becomes 1 February.
    day_ = InRangeOf(day, 1, MonthLength(year_, month_)) ? day : 1;
}

// The flag's value is ignored; it only selects this overload, which stores the fields untested.
DateTime::DateTime(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                   std::int32_t minute, std::int32_t second, bool /*unused*/)
    : year_(year), month_(month), day_(day), hour_(hour), minute_(minute), second_(second) {}

DateTime DateTime::Unchecked(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                             std::int32_t minute, std::int32_t second) {
    return {year, month, day, hour, minute, second, true};
}

void DateTime::Set(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                   std::int32_t minute, std::int32_t second) {
    year_ = year;
    month_ = ClampTo(month, 1, 12);
    // This needs the clamped month, since MonthLength gives 0 for a bad one and std::clamp
    // requires low <= high. Day 31 in February 2023 becomes 28.
    day_ = ClampTo(day, 1, MonthLength(year_, month_));
    hour_ = ClampTo(hour, 0, 23);
    minute_ = ClampTo(minute, 0, 59);
    second_ = ClampTo(second, 0, 59);
}

bool DateTime::Normalise() {
    // Built before Set overwrites the fields. Hour 24 resets to 0 but clamps to 23, so the answer
    // is true; hour -1 becomes 0 both ways and by itself gives false.
    DateTime reset(year_, month_, day_, hour_, minute_, second_);
    Set(std::max(year_, 1), month_, day_, hour_, minute_, second_);
    return *this != reset;
}

bool DateTime::IsLaterThan(const DateTime& other) const {
    if (year_ != other.year_) {
        return year_ > other.year_;
    }
    if (month_ != other.month_) {
        return month_ > other.month_;
    }
    if (day_ != other.day_) {
        return day_ > other.day_;
    }
    if (hour_ != other.hour_) {
        return hour_ > other.hour_;
    }
    if (minute_ != other.minute_) {
        return minute_ > other.minute_;
    }
    return second_ > other.second_;
}

void DateTime::NextDay() {
    MoveBySeconds(kSecondsPerDay);
}
void DateTime::PreviousDay() {
    MoveBySeconds(-kSecondsPerDay);
}
void DateTime::AddDays(std::int32_t count) {
    MoveBySeconds(std::int64_t{count} * kSecondsPerDay);
}
void DateTime::AddHours(std::int32_t count) {
    // Widened before multiplying, because 596524 hours already exceed an int32 in seconds.
    MoveBySeconds(std::int64_t{count} * 3600);
}
void DateTime::AddMinutes(std::int32_t count) {
    MoveBySeconds(std::int64_t{count} * 60);
}
void DateTime::AddSeconds(std::int32_t count) {
    MoveBySeconds(count);
}
void DateTime::SubtractDays(std::int32_t count) {
    // Widened before the minus sign, because the lowest int32 has no positive counterpart in 32
    // bits.
    MoveBySeconds(-std::int64_t{count} * kSecondsPerDay);
}
void DateTime::SubtractHours(std::int32_t count) {
    MoveBySeconds(-std::int64_t{count} * 3600);
}
void DateTime::SubtractMinutes(std::int32_t count) {
    MoveBySeconds(-std::int64_t{count} * 60);
}
void DateTime::SubtractSeconds(std::int32_t count) {
    MoveBySeconds(-std::int64_t{count});
}

std::int64_t DateTime::DaysBetween(const DateTime& other) const {
    return DayNumber() - other.DayNumber();
}

std::int32_t DateTime::Weekday(bool sundayFirst) const {
    DateTime date = InRange();
    // The fields must be clamped by now, as WeekdayByMonthKeys indexes its table with month - 1.
    std::int32_t weekday = date.year_ >= 1 ? WeekdayByMonthKeys(date.year_, date.month_, date.day_)
                                           : WeekdayFromDayNumber(date.DayNumber());
    return sundayFirst && weekday == 7 ? 0 : weekday;
}

platform::Text DateTime::WeekdayName() const {
    static const char16_t* const kNames[7] = {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};
    // Called without sundayFirst, Weekday gives 1 to 7, so the index stays within the seven names.
    return kNames[Weekday() - 1];
}

bool DateTime::IsLeapYear(std::int32_t year) {
    if (year % 400 == 0) {
        return true;
    }
    if (year % 100 == 0) {
        return false;
    }
    return year % 4 == 0;
}

std::int32_t DateTime::MonthLength(std::int32_t year, std::int32_t month) {
    if (!InRangeOf(month, 1, 12)) {
        return 0;
    }
    return month == 2 && IsLeapYear(year) ? 29 : kMonthLengths[month - 1];
}

DateTime DateTime::InRange() const {
    DateTime date = *this;
    date.Set(year_, month_, day_, hour_, minute_, second_);
    return date;
}

std::int64_t DateTime::DayNumber() const {
    DateTime date = InRange();
    return DaysFromCivil(date.year_, date.month_, date.day_);
}

// Even a move by 0 seconds writes the clamped fields back. The total fits in 64 bits for any int32
// year and count of days.
void DateTime::MoveBySeconds(std::int64_t seconds) {
    DateTime date = InRange();
    std::int64_t total = date.DayNumber() * kSecondsPerDay +
                         (std::int64_t{date.hour_} * 60 + date.minute_) * 60 + date.second_ + seconds;
    // Flooring keeps the second of the day in 0..86399: one second before 1970 is day -1, second
    // 86399, so 31 December 1969, 23:59:59.
    std::int64_t days = FloorDivide(total, kSecondsPerDay);
    std::int64_t secondOfDay = total - days * kSecondsPerDay;
    CivilDate civil = CivilFromDays(days);
    if (civil.year > std::numeric_limits<std::int32_t>::max()) {
        *this = DateTime(std::numeric_limits<std::int32_t>::max(), 12, 31, 23, 59, 59);
        return;
    }
    if (civil.year < std::numeric_limits<std::int32_t>::min()) {
        *this = DateTime(std::numeric_limits<std::int32_t>::min(), 1, 1, 0, 0, 0);
        return;
    }
    year_ = static_cast<std::int32_t>(civil.year);
    month_ = civil.month;
    day_ = civil.day;
    hour_ = static_cast<std::int32_t>(secondOfDay / 3600);
    minute_ = static_cast<std::int32_t>(secondOfDay / 60 % 60);
    second_ = static_cast<std::int32_t>(secondOfDay % 60);
}

} // namespace quillet
