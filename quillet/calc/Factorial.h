// The factorial shared by the "!" operator and the combination macros.
#pragma once

namespace quillet::calc {

// 1 x 2 x ... x k in doubles for k = the number truncated (1 below 2); from
// 171 on the product is infinite, and so the loop stops there.
double Factorial(double number);

} // namespace quillet::calc
