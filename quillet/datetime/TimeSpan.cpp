/*
 * Holds a span as separate day, hour, minute and second amounts, with a unit mode that sets the
 * largest unit in use: 0 starts at days, 1 at hours, 2 at minutes and 3 at seconds. Sums and
 * differences go through one total in seconds, which Split divides again by the result's mode.
 * Arithmetic on the way to a total stops at the 64-bit limits instead of wrapping.
 */
#include "quillet/datetime/TimeSpan.h"

#include <limits>

namespace quillet {

namespace {

constexpr std::int64_t kMaximum = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinimum = std::numeric_limits<std::int64_t>::min();

std::int64_t SaturatingAdd(std::int64_t left, std::int64_t right) {
    std::int64_t sum = 0;
    // A sum can overflow only when both operands have the same sign, so the sign of right alone
    // tells which limit was passed.
    if (__builtin_add_overflow(left, right, &sum)) {
        return right > 0 ? kMaximum : kMinimum;
    }
    return sum;
}

std::int64_t SaturatingMultiply(std::int64_t value, std::int64_t factor) {
    std::int64_t product = 0;
    if (__builtin_mul_overflow(value, factor, &product)) {
        return (value < 0) != (factor < 0) ? kMinimum : kMaximum;
    }
    return product;
}

// Negating the smallest total saturates as well.
std::int64_t SaturatingNegate(std::int64_t value) {
    return value == kMinimum ? kMaximum : -value;
}

std::int64_t TotalOf(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds) {
    // Each unit is folded into the next smaller one: 1 day 2 h 3 min 4 s becomes 26 h, then 1563
    // min, then 93784 s.
    std::int64_t total = SaturatingAdd(SaturatingMultiply(days, 24), hours);
    total = SaturatingAdd(SaturatingMultiply(total, 60), minutes);
    return SaturatingAdd(SaturatingMultiply(total, 60), seconds);
}

} // namespace

TimeSpan::TimeSpan(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds,
                   std::uint8_t unitMode)
    : days_(days), hours_(hours), minutes_(minutes), seconds_(seconds),
      unitMode_(unitMode < kUnitModes ? unitMode : 0) {}

void TimeSpan::SetAmounts(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds) {
    days_ = days;
    hours_ = hours;
    minutes_ = minutes;
    seconds_ = seconds;
    // The steps cascade, so their order matters: in mode 3 days reach the seconds through hours
    // and minutes. Nothing is carried upwards; in mode 1, 1 day 30 h 90 min becomes 54 h 90 min.
    if (unitMode_ >= 1) {
        hours_ = SaturatingAdd(SaturatingMultiply(days_, 24), hours_);
        days_ = 0;
    }
    if (unitMode_ >= 2) {
        minutes_ = SaturatingAdd(SaturatingMultiply(hours_, 60), minutes_);
        hours_ = 0;
    }
    if (unitMode_ >= 3) {
        seconds_ = SaturatingAdd(SaturatingMultiply(minutes_, 60), seconds_);
        minutes_ = 0;
    }
}

bool TimeSpan::SetUnitMode(std::uint8_t unitMode) {
    if (unitMode >= kUnitModes) {
        return false;
    }
    // The amounts keep their old split until Resplit or SetAmounts runs.
    unitMode_ = unitMode;
    return true;
}

void TimeSpan::NextUnitMode() {
    unitMode_ = static_cast<std::uint8_t>((unitMode_ + 1) % kUnitModes);
    Resplit();
}

void TimeSpan::Resplit() {
    Split(TotalSeconds());
}

std::int64_t TimeSpan::TotalSeconds() const {
    return TotalOf(days_, hours_, minutes_, seconds_);
}

TimeSpan TimeSpan::operator+(const TimeSpan& other) const {
    // The left operand's mode decides how the result is split.
    TimeSpan result(0, 0, 0, 0, unitMode_);
    result.Split(SaturatingAdd(TotalSeconds(), other.TotalSeconds()));
    return result;
}

TimeSpan TimeSpan::operator-(const TimeSpan& other) const {
    TimeSpan result(0, 0, 0, 0, unitMode_);
    result.Split(SaturatingAdd(TotalSeconds(), SaturatingNegate(other.TotalSeconds())));
    return result;
}

// Division truncates toward zero, so the parts of a negative total are negative or zero and still
// add up to it. In mode 1, 90061 gives 25 h 1 min 1 s.
void TimeSpan::Split(std::int64_t total) {
    days_ = hours_ = minutes_ = 0;
    std::int64_t rest = total;
    if (unitMode_ == 0) {
        days_ = rest / 86400;
        rest %= 86400;
    }
    if (unitMode_ <= 1) {
        hours_ = rest / 3600;
        rest %= 3600;
    }
    if (unitMode_ <= 2) {
        minutes_ = rest / 60;
        rest %= 60;
    }
    seconds_ = rest;
}

platform::Text TimeSpan::UnitWord(int unit, std::int64_t amount) {
    static const char16_t* const kSingular[4] = {u" day, ", u" hour, ", u" minute, ", u" second"};
    static const char16_t* const kPlural[4] = {u" days, ", u" hours, ", u" minutes, ", u" seconds"};
    if (unit < 0 || unit > 3) {
        return {};
    }
    return amount >= 2 ? kPlural[unit] : kSingular[unit];
}

platform::Text TimeSpan::Text() const {
    const std::int64_t amounts[4] = {days_, hours_, minutes_, seconds_};
    platform::Text text;
    // The mode doubles as the index of the first unit shown.
    for (int unit = unitMode_; unit < 4; ++unit) {
        text += platform::Decimal(amounts[unit]);
        text += UnitWord(unit, amounts[unit]);
    }
    return text;
}

} // namespace quillet
