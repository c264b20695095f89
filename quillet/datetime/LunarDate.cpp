/*
 * Fills in lunar dates; the short form passes zero time and weekday to the long one, so the resets
 * of month and day and the folding of leap to 0 or 1 happen once.
 */
#include "quillet/datetime/LunarDate.h"

namespace quillet {

LunarDate::LunarDate(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t leap)
    : LunarDate(year, month, day, 0, 0, 0, 0, leap) {}

LunarDate::LunarDate(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t weekday,
                     std::int32_t hour, std::int32_t minute, std::int32_t second, std::int32_t leap)
    : hour_(hour), minute_(minute), second_(second), weekday_(weekday), year_(year),
      month_(month >= 1 && month <= 12 ? month : 1), day_(day >= 1 && day <= 30 ? day : 1),
      leap_(leap != 0 ? 1 : 0) {}

} // namespace quillet
