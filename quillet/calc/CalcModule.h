// The calculator engine's module-wide values, kept in one place so that
// tests can reset them: the first-error-wins error code, the angle unit, the
// variable table and the tick source that seeds the random macro.
//
// The engine runs on the panel's thread only; nothing here is guarded.
#pragma once

#include "quillet/calc/VarTable.h"

#include <cstdint>

namespace quillet::calc {

enum AngleUnit : int { kDegrees = 0, kRadians = 1, kGrads = 2 };

// Milliseconds since some fixed start, as the device's tick count.
using TickSource = std::uint32_t (*)();

std::uint32_t SteadyClockTicks();
// The current device's tick count, or the steady clock without a device.
std::uint32_t DeviceTicks();

class CalcModule {
  public:
    static CalcModule& Get();

    // Back to the state at library load.
    void Reset();

    // Records `code` unless an earlier error is pending.
    void RaiseError(int code) {
        if (errorCode == 0) {
            errorCode = code;
        }
    }
    bool HasError() const { return errorCode != 0; }

    int errorCode = 0;
    int angleUnit = kDegrees;
    VarTable variables;
    TickSource tickSource = &DeviceTicks;

    // Upper bound on the fnSum and fnProduct terms of one EvaluateText, over
    // all its loops; 0 means none. Only harnesses that feed arbitrary text
    // set it.
    std::uint64_t termLimit = 0;
    std::uint64_t termsEvaluated = 0;
};

} // namespace quillet::calc
