// The date code's module-wide values in one place: where "now" comes from,
// the lunar calendar's time zone, whether lunar year tables are cached and
// whether the built-in ones are read.
// A fresh state is a freshly assigned DateSettings (ResetDateSettings).
#pragma once

#include "quillet/datetime/LocalClock.h"

#include <cstdint>

namespace quillet {

struct DateSettings {
    LocalTimeSource localTimeSource = nullptr; // null: the host's local time
    std::int32_t timeZone = 7;                 // hours east of UTC
    bool yearTableCaching = true;
    bool builtInYearTables = true;
};

// Constant-initialised, so that reading a setting (as every lunar
// conversion does) is one load and needs no call.
inline constinit DateSettings dateSettings;

inline DateSettings& Dates() {
    return dateSettings;
}

void ResetDateSettings();

} // namespace quillet
