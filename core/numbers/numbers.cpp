/*
 * Holds the out-of-line part of the arithmetic: rounding, the throwing ends of the inline steps,
 * and two checked double operations that turn bad results into calc_error.
 */
#include "core/numbers/numbers.h"

#include <cmath>
#include <limits>

namespace torumea {

double number_detail::round_half_even(double value) {
    const double lower = std::floor(value);
    const double rest = value - lower; // exact for every finite double
    if (rest > 0.5) return lower + 1.0;
    if (rest < 0.5) return lower;
    // A tie takes the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5, whose floor is -3, gives
    // -2.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

void number_detail::amount_out_of_range() {
    throw calc_error("amount out of range");
}

void number_detail::wide_out_of_range() {
    throw calc_error("64-bit figure out of range");
}

void number_detail::fixed4_out_of_range() {
    throw calc_error("fixed4 out of range");
}

std::int32_t double_to_long(double value) {
    if (!std::isfinite(value)) throw calc_error("not a finite number");
    const double rounded = number_detail::round_half_even(value);
    // Tested after rounding, so 2147483647.4 still passes while 2147483647.5 rounds up and fails.
    if (rounded < -2147483648.0 || rounded > 2147483647.0) throw calc_error("amount out of range");
    return static_cast<std::int32_t>(rounded);
}

double checked_divide(double dividend, double divisor) {
    if (divisor == 0.0) throw calc_error("division by zero");
    const double quotient = dividend / divisor;
    if (!std::isfinite(quotient)) throw calc_error("not a finite number");
    return quotient;
}

} // namespace torumea
