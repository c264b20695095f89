/*
 * Picks the source of the local time on every call: the plugged-in function, else the current
 * device's clock, else the host. The source is kept in the shared date settings, so
 * ResetDateSettings removes it as well.
 */
#include "quillet/datetime/LocalClock.h"

#include "platform/Clock.h"
#include "platform/Device.h"
#include "quillet/datetime/DateSettings.h"

#include <ctime>

namespace quillet {

void LocalClock::SetSource(LocalTimeSource source) {
    Dates().localTimeSource = source;
}

LocalTime LocalClock::Now() {
    const LocalTimeSource source = Dates().localTimeSource;
    return source != nullptr ? source() : DeviceLocalTime();
}

LocalTime LocalClock::DeviceLocalTime() {
    platform::Device* device = platform::Device::CurrentOrNull();
    if (device == nullptr) {
        return HostLocalTime();
    }
    const platform::CalendarTime now = device->clock().LocalTime();
    return LocalTime{now.year, now.month, now.day, now.hour, now.minute, now.second};
}

LocalTime LocalClock::HostLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (localtime_r(&now, &parts) == nullptr) {
        // A failed conversion gives the default, midnight on 1 January of year 1.
        return LocalTime{};
    }
    // A leap second reads as the last ordinary second of its minute.
    int second = parts.tm_sec > 59 ? 59 : parts.tm_sec;
    // The C library counts years from 1900 and months from 0.
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                     parts.tm_hour,        parts.tm_min,     second};
}

} // namespace quillet
