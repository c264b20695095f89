#include "quillet/calc/CalcModule.h"

#include <chrono>

namespace quillet::calc {

std::uint32_t SteadyClockTicks() {
    auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

CalcModule& CalcModule::Get() {
    static CalcModule module;
    return module;
}

void CalcModule::Reset() {
    errorCode = 0;
    angleUnit = kDegrees;
    variables.Clear();
    tickSource = &SteadyClockTicks;
    termLimit = 0;
    termsEvaluated = 0;
}

} // namespace quillet::calc
