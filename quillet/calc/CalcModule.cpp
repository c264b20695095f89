/*
 * Holds the engine's single shared state, made on the first call of Get, and supplies its
 * millisecond ticks.
 */
#include "quillet/calc/CalcModule.h"

#include "platform/Clock.h"
#include "platform/Device.h"

#include <chrono>

namespace quillet::calc {

std::uint32_t SteadyClockTicks() {
    auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the count starts again from 0 about every 49.7 days.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::uint32_t DeviceTicks() {
    platform::Device* device = platform::Device::CurrentOrNull();
    return device != nullptr ? device->clock().TickCount() : SteadyClockTicks();
}

CalcModule& CalcModule::Get() {
    static CalcModule module;
    return module;
}

void CalcModule::Reset() {
    errorCode = 0;
    angleUnit = kDegrees;
    variables.Clear();
    tickSource = &DeviceTicks;
    termLimit = 0;
    termsEvaluated = 0;
}

} // namespace quillet::calc
