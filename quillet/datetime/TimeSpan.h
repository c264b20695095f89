// A signed duration held as days, hours, minutes and seconds, with a unit
// mode that says which of those amounts are in use:
//   0 days, hours, minutes, seconds   1 hours, minutes, seconds
//   2 minutes, seconds                3 seconds
// Splitting a total truncates toward zero, so a negative total splits into
// amounts that are all zero or negative. Totals saturate at the int64 limits
// instead of wrapping.
#pragma once

#include "platform/Text.h"

#include <cstdint>

namespace quillet {

class TimeSpan {
  public:
    static constexpr std::uint8_t kUnitModes = 4;

    TimeSpan() = default;
    // Holds the amounts as given; a unit mode above 3 becomes 0.
    TimeSpan(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds,
             std::uint8_t unitMode = 0);

    std::int64_t Days() const { return days_; }
    std::int64_t Hours() const { return hours_; }
    std::int64_t Minutes() const { return minutes_; }
    std::int64_t Seconds() const { return seconds_; }
    std::uint8_t UnitMode() const { return unitMode_; }

    // Folds the amounts into the units of the current mode without carrying:
    // in mode 1, 1 day and 2 hours become 26 hours.
    void SetAmounts(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds);
    // Changes only the mode; the amounts are split again by Resplit. A mode
    // above 3 is refused (false) and the span is left as it was.
    bool SetUnitMode(std::uint8_t unitMode);
    // Moves to the next mode, after 3 back to 0, and splits the total in it.
    void NextUnitMode();
    // Splits the current total again in the current mode.
    void Resplit();

    std::int64_t TotalSeconds() const;

    // The result takes the left operand's mode; its amounts are the split of
    // the summed or subtracted totals.
    TimeSpan operator+(const TimeSpan& other) const;
    TimeSpan operator-(const TimeSpan& other) const;

    bool operator>(std::int32_t seconds) const { return TotalSeconds() > seconds; }
    bool operator<(std::int32_t seconds) const { return TotalSeconds() < seconds; }
    bool operator==(std::int32_t seconds) const { return TotalSeconds() == seconds; }
    // Same amounts and the same mode.
    bool operator==(const TimeSpan& other) const = default;

    // Each amount in use with its unit word, for example in mode 0
    // "1 day, 2 hours, 0 minute, 5 seconds".
    platform::Text Text() const;
    // The unit word that follows a shown amount: unit 0 days .. 3 seconds;
    // plural when the amount is 2 or more. All but the seconds end in ", ".
    static platform::Text UnitWord(int unit, std::int64_t amount);

  private:
    void Split(std::int64_t total);

    std::int64_t days_ = 0;
    std::int64_t hours_ = 0;
    std::int64_t minutes_ = 0;
    std::int64_t seconds_ = 0;
    std::uint8_t unitMode_ = 0;
};

} // namespace quillet
