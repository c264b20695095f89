/*
 * Multiplies whole factors upward from 2, so an input below 2 skips the loop and leaves 1.
 */
#include "quillet/calc/Factorial.h"

#include <algorithm>
#include <cmath>

namespace quillet::calc {

double Factorial(double number) {
    double product = 1.0;
    const double last = std::min(std::trunc(number), 171.0);
    for (double factor = 2.0; factor <= last; factor += 1.0) {
        product *= factor;
    }
    return product;
}

} // namespace quillet::calc
