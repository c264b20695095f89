/*
 * Replaces the shared settings with defaults, which also drops a plugged-in time source.
 */
#include "quillet/datetime/DateSettings.h"

namespace quillet {

void ResetDateSettings() {
    Dates() = DateSettings{};
}

} // namespace quillet
