// A date of the Vietnamese lunisolar calendar with the time of day and the
// weekday carried along from the Gregorian date it came from. The year is
// numbered like the Gregorian year in which its month 1 begins; leap is 1 for
// the intercalary month. Construction resets a month outside 1..12 and a day
// outside 1..30 to 1; whether the day exists in its month is not checked.
#pragma once

#include <cstdint>

namespace quillet {

class LunarDate {
  public:
    LunarDate() = default;
    LunarDate(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t leap)
        : LunarDate(year, month, day, 0, 0, 0, 0, leap) {}
    LunarDate(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t weekday,
              std::int32_t hour, std::int32_t minute, std::int32_t second, std::int32_t leap)
        : hour_(hour), minute_(minute), second_(second), weekday_(weekday), year_(year),
          month_(month >= 1 && month <= 12 ? month : 1), day_(day >= 1 && day <= 30 ? day : 1),
          leap_(leap != 0 ? 1 : 0) {}

    std::int32_t Hour() const { return hour_; }
    std::int32_t Minute() const { return minute_; }
    std::int32_t Second() const { return second_; }
    // 0 = Sunday .. 6 = Saturday.
    std::int32_t Weekday() const { return weekday_; }
    std::int32_t Year() const { return year_; }
    std::int32_t Month() const { return month_; }
    std::int32_t Day() const { return day_; }
    std::int32_t Leap() const { return leap_; }

    void SetHour(std::int32_t hour) { hour_ = hour; }
    void SetMinute(std::int32_t minute) { minute_ = minute; }
    void SetSecond(std::int32_t second) { second_ = second; }
    void SetWeekday(std::int32_t weekday) { weekday_ = weekday; }

    bool operator==(const LunarDate& other) const = default;

  private:
    friend class LunarCalendar;

    // For values known to be in range: a cached conversion makes one per
    // call and need not check them again.
    struct InRange {};
    LunarDate(InRange, std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t weekday,
              std::int32_t hour, std::int32_t minute, std::int32_t second, std::int32_t leap)
        : hour_(hour), minute_(minute), second_(second), weekday_(weekday), year_(year), month_(month),
          day_(day), leap_(leap) {}

    std::int32_t hour_ = 0;
    std::int32_t minute_ = 0;
    std::int32_t second_ = 0;
    std::int32_t weekday_ = 0;
    std::int32_t year_ = 0;
    std::int32_t month_ = 0;
    std::int32_t day_ = 0;
    std::int32_t leap_ = 0;
};

} // namespace quillet
