// The device clock: milliseconds since the device started, and the local
// time of day that moves with it.
//
// In the normal (test) mode the clock stands still until the event loop
// advances it, so timers fire exactly and in order; only the event loop may
// move it. In real-time mode, for the windowed handheld, it follows the
// host's steady clock.
#pragma once

#include "platform/Forward.h"

#include <chrono>
#include <cstdint>

namespace platform {

// A local date and time as the device reports it. weekday: 0 is Sunday.
struct CalendarTime {
    int32_t year = 2000;
    int32_t month = 1; // 1..12
    int32_t day = 1;   // 1..31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t millisecond = 0;
    int32_t weekday = 6;
    friend bool operator==(const CalendarTime&, const CalendarTime&) = default;
};

class Clock {
  public:
    explicit Clock(Device& device);

    uint64_t Now() const;
    // Now() wrapped to 32 bits, as the device's tick count is.
    uint32_t TickCount() const { return static_cast<uint32_t>(Now()); }

    void SetRealTime(bool on);
    bool IsRealTime() const { return realTime_; }

    // The local time now. It starts at the host's local time when the
    // device is made.
    CalendarTime LocalTime() const;
    // Sets the local time at this moment (weekday is computed, the given one
    // is ignored). An impossible date or time fails and changes nothing.
    bool SetLocalTime(const CalendarTime& time);

  private:
    friend class EventLoop;
    // Moves the manual clock forward; earlier moments are ignored.
    void AdvanceTo(uint64_t moment);

    [[maybe_unused]] Device& device_;
    bool realTime_ = false;
    uint64_t manualNow_ = 0;
    // Real-time mode: Now() = realBase_ + time since realStart_.
    uint64_t realBase_ = 0;
    std::chrono::steady_clock::time_point realStart_;
    // The local time, as milliseconds since 1970-01-01 local, at clock time localSetAt_.
    int64_t localEpochMilliseconds_ = 0;
    uint64_t localSetAt_ = 0;
};

} // namespace platform
