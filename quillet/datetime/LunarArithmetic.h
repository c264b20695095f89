// The integer steps of the lunar calendar's computations, inline so that a
// conversion calls no maths library function for them. Each gives exactly
// what the library's floor or trunc would give.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace quillet::lunar {

constexpr double kFirstNewMoon = 2415021.076998695;
constexpr double kPerSynodicMonth = 1 / 29.530588853;
constexpr double kPerHour = 1.0 / 24;
constexpr double kSectorsPerRadian = 1.909859317102744;

// Day numbers (INT of the Julian day plus 0.5) from 15 October 1582 to
// 31 December 2399: for each, LunarCalendar::JulianDay of the date that
// DateFromJulianDay gives is the day number less 0.5 (a test checks every
// one), so the local midnight that starts it is known without either.
constexpr std::int64_t kRoundTripFirstDay = 2299161;
constexpr std::int64_t kRoundTripLastDay = 2597641;

// INT of the algorithms: the largest integer not above x. Values far beyond
// any date are held at a bound so that no conversion overflows. Within the
// bound (below 2^52) a double converts to int64 exactly, and the conversion
// truncates toward zero, so one step back for a negative fraction is floor.
inline std::int64_t Floor(double value) {
    constexpr double kBound = 4.0e15;
    if (!(value > -kBound)) {
        return value != value ? 0 : static_cast<std::int64_t>(-kBound);
    }
    if (value > kBound) {
        return static_cast<std::int64_t>(kBound);
    }
    const auto whole = static_cast<std::int64_t>(value);
    return static_cast<double>(whole) > value ? whole - 1 : whole;
}

// The value truncated toward zero, as a double with the sign of the value
// (so -0.3 gives -0). From 2^52 on every double is already whole.
inline double Truncate(double value) {
    constexpr double kWholeFrom = 4503599627370496.0;
    if (!(std::fabs(value) < kWholeFrom)) {
        return value;
    }
    return std::copysign(static_cast<double>(static_cast<std::int64_t>(value)), value);
}

inline std::int32_t ToInt32(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

inline std::int32_t YearAfter(std::int32_t year) {
    return ToInt32(std::int64_t{year} + 1);
}

inline std::int32_t YearBefore(std::int32_t year) {
    return ToInt32(std::int64_t{year} - 1);
}

// x mod n with a result of 0 replaced by n.
inline std::int32_t ModOne(std::int32_t value, std::int32_t modulus) {
    std::int32_t rest = value % modulus;
    return rest == 0 ? modulus : rest;
}

// The month of a year table that holds the instant x: walking back from
// the last month, the latest one whose first local midnight is not after
// x, or month 0 when none is. midnight(i) gives month i's first local
// midnight. When the months are ordered (each starts after the one
// before), that month is the one x falls between the start of and the
// start of the next, so the search starts from the month the mean length
// of a lunation points to and asks for about two midnights.
template <typename Midnight> int MonthHolding(double x, int count, bool ordered, Midnight&& midnight) {
    const int last = count - 1;
    int index = last;
    if (ordered) {
        const double sinceFirst = x - midnight(0);
        index = 0;
        if (sinceFirst >= 400) {
            index = last;
        } else if (sinceFirst > 0) {
            index = static_cast<int>(sinceFirst * kPerSynodicMonth);
            index = index < last ? index : last;
        }
        while (index < last && midnight(index + 1) <= x) {
            ++index;
        }
    }
    while (index > 0 && midnight(index) > x) {
        --index;
    }
    return index;
}

} // namespace quillet::lunar
