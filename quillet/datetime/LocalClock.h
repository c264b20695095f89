// Where the date code reads "now": the local time of the current device's
// clock (which scripts and tests set), or the host's local time when no
// device is current. A test may plug in a source of its own; a null source
// goes back to the device clock.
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
    // A null source restores the device clock.
    static void SetSource(LocalTimeSource source);
    static LocalTime Now();
    // The current device's local time, or the host's without a device.
    static LocalTime DeviceLocalTime();
    static LocalTime HostLocalTime();
};

} // namespace quillet
