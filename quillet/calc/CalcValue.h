// The calculator's number: every operand and result of the expression
// engine is complex, a real number having an imaginary part of 0.
#pragma once

namespace quillet::calc {

struct CalcValue {
    double real = 0.0;
    double imaginary = 0.0;

    bool IsReal() const { return imaginary == 0.0; }
    friend bool operator==(const CalcValue&, const CalcValue&) = default;
};

} // namespace quillet::calc
