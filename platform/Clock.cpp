/*
 * Keeps a millisecond count and derives the local date and time from it. Local time is stored as a
 * pair, a local epoch value and the clock moment it was valid at, and LocalTime adds the time
 * elapsed since that moment. Switching modes carries the count over, so the local time runs on
 * without a jump.
 */
#include "platform/Clock.h"

#include <ctime>

namespace platform {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back
// (H. Hinnant's civil calendar algorithms).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    // January and February count as the end of the previous year, which puts the leap day last.
    // 1970-01-01 becomes year 1969: era 4, day 135080 of it, and 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int32_t& year, int32_t& month, int32_t& day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365. The last day of an era, 146096, gives
    // (146096 - 100 + 4 - 1) / 365 = 399, not 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int32_t>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int32_t>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int32_t>(yearOfEra + era * 400 + (month <= 2));
}

// The month must be 1 to 12, since it indexes the table; SetLocalTime tests the month first and
// relies on || stopping there.
int32_t DaysInMonth(int32_t year, int32_t month) {
    static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

constexpr int64_t kMillisecondsPerDay = 86400000;

// Rounds down where C++ division rounds toward zero, so the remainder is never negative. One
// millisecond before 1970 gives day -1 and a rest of 86399999, which is 23:59:59.999.
int64_t FloorDivide(int64_t value, int64_t divisor) {
    int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

} // namespace

Clock::Clock(Device& device) : device_(device) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Pairs with localSetAt_ at 0, as Now() is still 0 here.
    localEpochMilliseconds_ =
        DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) * kMillisecondsPerDay +
        (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * int64_t{1000};
}

uint64_t Clock::Now() const {
    if (!realTime_) {
        return manualNow_;
    }
    auto elapsed = std::chrono::steady_clock::now() - realStart_;
    return realBase_ +
           static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void Clock::SetRealTime(bool on) {
    if (on == realTime_) {
        return;
    }
    // Read under the old mode, before the flag changes; both bases then start from it.
    const uint64_t now = Now();
    realTime_ = on;
    realBase_ = now;
    manualNow_ = now;
    realStart_ = std::chrono::steady_clock::now();
}

void Clock::AdvanceTo(uint64_t moment) {
    if (!realTime_ && moment > manualNow_) {
        manualNow_ = moment;
    }
}

CalendarTime Clock::LocalTime() const {
    const int64_t milliseconds = localEpochMilliseconds_ + static_cast<int64_t>(Now() - localSetAt_);
    const int64_t days = FloorDivide(milliseconds, kMillisecondsPerDay);
    int64_t rest = milliseconds - days * kMillisecondsPerDay;
    CalendarTime time;
    CivilFromDays(days, time.year, time.month, time.day);
    time.millisecond = static_cast<int32_t>(rest % 1000);
    rest /= 1000;
    time.second = static_cast<int32_t>(rest % 60);
    rest /= 60;
    time.minute = static_cast<int32_t>(rest % 60);
    time.hour = static_cast<int32_t>(rest / 60);
    // 1970-01-01 was a Thursday.
    time.weekday = static_cast<int32_t>(((days % 7) + 11) % 7);
    return time;
}

bool Clock::SetLocalTime(const CalendarTime& time) {
    if (time.year < 1601 || time.year > 30827 || time.month < 1 || time.month > 12 || time.day < 1 ||
        time.day > DaysInMonth(time.year, time.month) || time.hour < 0 || time.hour > 23 || time.minute < 0 ||
        time.minute > 59 || time.second < 0 || time.second > 59 || time.millisecond < 0 ||
        time.millisecond > 999) {
        return false;
    }
    localEpochMilliseconds_ = DaysFromCivil(time.year, time.month, time.day) * kMillisecondsPerDay +
                              ((time.hour * 60 + time.minute) * 60 + time.second) * int64_t{1000} +
                              time.millisecond;
    // Must be updated together with the epoch value, or the time already elapsed would be added
    // again.
    localSetAt_ = Now();
    return true;
}

} // namespace platform
