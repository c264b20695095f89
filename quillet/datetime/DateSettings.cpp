#include "quillet/datetime/DateSettings.h"

namespace quillet {

DateSettings& Dates() {
    static DateSettings settings;
    return settings;
}

void ResetDateSettings() {
    Dates() = DateSettings{};
}

} // namespace quillet
