/*
 * Computes amounts and fixed4 products in a wider integer and tests the range before narrowing, so
 * an overflow throws calc_error instead of wrapping. Doubles are first rounded to a whole number,
 * halves to even, then tested against the target range. Fixed4 values are rounded by the same rule
 * in integers. The functions share no state.
 */
#include "core/numbers.h"

#include <cmath>
#include <limits>

namespace torumea {

namespace {

__extension__ typedef __int128 wide_int;

constexpr std::int64_t fixed4_scale = 10000;

// Nearest whole double, exact halves to the even neighbour; independent of the FPU mode.
double round_half_even(double value) {
    // -2.5 gives lower -3 and rest 0.5; -3 is odd, so the result is -2.
    const double lower = std::floor(value);
    const double rest = value - lower; // exact for every finite double
    if (rest > 0.5) return lower + 1.0;
    if (rest < 0.5) return lower;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

// Quotient of a wide integer by a positive divisor, exact halves to the even neighbour.
wide_int divide_half_even(wide_int dividend, std::int64_t divisor) {
    wide_int quotient = dividend / divisor;
    wide_int rest = dividend % divisor; // same sign as the dividend
    // Integer division truncates toward zero; this turns it into a floor, so one test below serves
    // both signs: -25000 by 10000 goes from -2 rest -5000 to -3 rest 5000, then up to the even -2.
    if (rest < 0) {
        rest += divisor;
        quotient -= 1;
    }
    const wide_int twice = rest * 2;
    if (twice > divisor || (twice == divisor && quotient % 2 != 0)) quotient += 1;
    return quotient;
}

} // namespace

std::int32_t wide_to_amount(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        throw calc_error("amount out of range");
    return static_cast<std::int32_t>(value);
}

std::int32_t amount_add(std::int32_t a, std::int32_t b) {
    return wide_to_amount(std::int64_t{a} + b);
}

std::int32_t amount_sub(std::int32_t a, std::int32_t b) {
    return wide_to_amount(std::int64_t{a} - b);
}

std::int32_t amount_mul(std::int32_t a, std::int32_t b) {
    return wide_to_amount(std::int64_t{a} * b);
}

std::int32_t double_to_long(double value) {
    if (!std::isfinite(value)) throw calc_error("not a finite number");
    const double rounded = round_half_even(value);
    // The bounds are held against the rounded value: 2147483647.5 rounds up to 2147483648 and is
    // refused, while -2147483648.5 rounds to -2147483648 and passes.
    if (rounded < -2147483648.0 || rounded > 2147483647.0) throw calc_error("amount out of range");
    return static_cast<std::int32_t>(rounded);
}

fixed4 fixed4_from_long(std::int32_t value) {
    return fixed4{std::int64_t{value} * fixed4_scale};
}

fixed4 fixed4_from_double(double value) {
    if (!std::isfinite(value)) throw calc_error("not a finite number");
    const double rounded = round_half_even(value * static_cast<double>(fixed4_scale));
    // 2^63 is exact as a double; the range is [-2^63, 2^63).
    constexpr double limit = 9223372036854775808.0;
    // The multiplication above can overflow to infinity, which is refused here; the negated form
    // would refuse a NaN too.
    if (!(rounded >= -limit && rounded < limit)) throw calc_error("fixed4 out of range");
    return fixed4{static_cast<std::int64_t>(rounded)};
}

fixed4 fixed4_mul(fixed4 a, fixed4 b) {
    // Both factors carry the scale, so one division takes the extra one off: 1.5 times 0.0001 is
    // 15000 times 1, and 15000 / 10000 rounds to 2, which is 0.0002.
    const wide_int product = divide_half_even(wide_int{a.scaled} * b.scaled, fixed4_scale);
    if (product < std::numeric_limits<std::int64_t>::min() ||
        product > std::numeric_limits<std::int64_t>::max())
        throw calc_error("fixed4 out of range");
    return fixed4{static_cast<std::int64_t>(product)};
}

double fixed4_to_double(fixed4 value) {
    return static_cast<double>(value.scaled) / static_cast<double>(fixed4_scale);
}

fixed4 fixed4_trunc(fixed4 value) {
    return fixed4{value.scaled - value.scaled % fixed4_scale};
}

std::int32_t fixed4_to_long(fixed4 value) {
    return wide_to_amount(static_cast<std::int64_t>(divide_half_even(value.scaled, fixed4_scale)));
}

std::int32_t cut_to_yen(double value) {
    // Rounding to four decimals first keeps binary noise from costing a yen: 28.999999999999996
    // becomes 29.0000 and gives 29, while 28.9999 gives 28.
    return fixed4_to_long(fixed4_trunc(fixed4_from_double(value)));
}

double checked_divide(double dividend, double divisor) {
    if (divisor == 0.0) throw calc_error("division by zero");
    const double quotient = dividend / divisor;
    if (!std::isfinite(quotient)) throw calc_error("not a finite number");
    return quotient;
}

} // namespace torumea
