// Where the date code reads "now". The source is a plain function pointer so
// that the device clock can be plugged in later; until then, and whenever the
// source is reset, the host's local time is used.
#pragma once

#include <cstdint>

namespace quillet {

struct LocalTime {
    std::int32_t year = 1;
    std::int32_t month = 1;
    std::int32_t day = 1;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
};

using LocalTimeSource = LocalTime (*)();

class LocalClock {
  public:
    // A null source restores the host's local time.
    static void SetSource(LocalTimeSource source);
    static LocalTime Now();
    static LocalTime HostLocalTime();
};

} // namespace quillet
