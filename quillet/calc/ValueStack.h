// The evaluator's value stack: at most 1024 values, bottom first. Cleared
// rather than made anew, it keeps its storage for the next evaluation.
#pragma once

#include "quillet/calc/CalcValue.h"

#include <cstddef>
#include <vector>

namespace quillet::calc {

class ValueStack {
  public:
    static constexpr std::size_t kCapacity = 1024;
    static constexpr std::size_t kTypicalDepth = 32;

    // Room for what a typical line needs; it grows up to kCapacity.
    ValueStack() { values_.reserve(kTypicalDepth); }

    // False when the stack is full; the value is then dropped.
    bool Push(CalcValue value) {
        if (values_.size() >= kCapacity) {
            return false;
        }
        values_.push_back(value);
        return true;
    }
    CalcValue Pop() {
        CalcValue value = values_.back();
        values_.pop_back();
        return value;
    }
    void Clear() { values_.clear(); }
    std::size_t Depth() const { return values_.size(); }
    bool Empty() const { return values_.empty(); }
    const CalcValue& Bottom() const { return values_.front(); }

  private:
    std::vector<CalcValue> values_;
};

} // namespace quillet::calc
