// The evaluator's 46 operator and function routines. Each takes its
// operands from the top of the value stack, never below the group base,
// and either pushes one result or raises an error in CalcModule.
#pragma once

#include "platform/Text.h"
#include "quillet/calc/ValueStack.h"

#include <array>
#include <cstddef>

namespace quillet::calc {

using OperatorRoutine = void (*)(ValueStack& stack, std::size_t base);

struct OperatorEntry {
    platform::TextView name;
    OperatorRoutine routine;
};

class OperatorTable {
  public:
    static constexpr std::size_t kEntryCount = 46;

    // The routine named exactly `name`, or null.
    static OperatorRoutine Find(platform::TextView name);
    static const std::array<OperatorEntry, kEntryCount>& Entries();
};

} // namespace quillet::calc
