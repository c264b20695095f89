// A civil date and time of day in the proleptic Gregorian calendar, without
// time zone or daylight saving. Out-of-range input is reset or clamped, never
// rejected: construction resets a bad field, Set clamps it, Normalise clamps
// and says whether the result differs from what construction would have made.
// All arithmetic counts days by day number, so its cost does not grow with
// the distance moved. A year may be any int32; moving past the first or last
// representable second stops there.
#pragma once

#include "platform/Text.h"

#include <cstdint>

namespace quillet {

class DateTime {
  public:
    // The current local time, read through LocalClock.
    DateTime();
    // Resets: an hour, minute or second out of range becomes 0, a month out
    // of range 1, a day out of its month 1. The year is kept as given.
    DateTime(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour = 0,
             std::int32_t minute = 0, std::int32_t second = 0);
    // Holds the fields exactly as given, for values that are to be normalised
    // later. Arithmetic and the weekday read such a value as if its fields
    // other than the year were clamped into range.
    static DateTime Unchecked(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                              std::int32_t minute, std::int32_t second);

    // Clamps every field into range; the year is kept as given.
    void Set(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
             std::int32_t second);
    // Clamps every field into range and a year below 1 to 1. Answers true
    // when the result differs from what the resetting constructor makes of
    // the fields as they were.
    bool Normalise();

    std::int32_t Year() const { return year_; }
    std::int32_t Month() const { return month_; }
    std::int32_t Day() const { return day_; }
    std::int32_t Hour() const { return hour_; }
    std::int32_t Minute() const { return minute_; }
    std::int32_t Second() const { return second_; }

    bool operator==(const DateTime& other) const = default;
    // Compares year, month, day, hour, minute and second in that order.
    bool IsLaterThan(const DateTime& other) const;

    void NextDay();
    void PreviousDay();
    void AddDays(std::int32_t count);
    void AddHours(std::int32_t count);
    void AddMinutes(std::int32_t count);
    void AddSeconds(std::int32_t count);
    void SubtractDays(std::int32_t count);
    void SubtractHours(std::int32_t count);
    void SubtractMinutes(std::int32_t count);
    void SubtractSeconds(std::int32_t count);

    // Calendar days from other to this date, positive when this one is later.
    // Times of day are ignored.
    std::int64_t DaysBetween(const DateTime& other) const;

    // 1 = Monday .. 7 = Sunday; with sundayFirst, Sunday is 0 instead.
    std::int32_t Weekday(bool sundayFirst = false) const;
    // "Mon" .. "Sun".
    platform::Text WeekdayName() const;

    static bool IsLeapYear(std::int32_t year);
    // Days in the month (1..12) of the year; February has 29 in leap years.
    static std::int32_t MonthLength(std::int32_t year, std::int32_t month);

  private:
    DateTime(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
             std::int32_t second, bool unchecked);

    // A copy with every field but the year clamped into range.
    DateTime InRange() const;
    std::int64_t DayNumber() const;
    void MoveBySeconds(std::int64_t seconds);

    std::int32_t year_ = 1;
    std::int32_t month_ = 1;
    std::int32_t day_ = 1;
    std::int32_t hour_ = 0;
    std::int32_t minute_ = 0;
    std::int32_t second_ = 0;
};

} // namespace quillet
