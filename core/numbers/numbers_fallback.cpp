/*
 * Computes the fixed-point steps with 128-bit products and a rounding that works for every finite
 * double. The inline forms call in here when their 64-bit or 2^52 limits do not hold. The
 * conversions to yen chain the smaller steps, so a failure in an early step ends the whole chain.
 */
#include "core/numbers/numbers.h"

#include <cmath>
#include <limits>

namespace torumea::plain {

namespace {

using number_detail::fixed4_scale;
using number_detail::round_half_even;

__extension__ typedef __int128 wide_int;

// Quotient of a wide integer by a positive divisor, exact halves to the even neighbour.
wide_int divide_half_even(wide_int dividend, std::int64_t divisor) {
    wide_int quotient = dividend / divisor;
    wide_int rest = dividend % divisor; // same sign as the dividend
    // Division cuts toward zero, so a negative rest is moved to the floor: -15000 by 10000 becomes
    // quotient -2, rest 5000, a tie that stays at the even -2.
    if (rest < 0) {
        rest += divisor;
        quotient -= 1;
    }
    const wide_int twice = rest * 2;
    if (twice > divisor || (twice == divisor && quotient % 2 != 0)) quotient += 1;
    return quotient;
}

} // namespace

fixed4 fixed4_from_double(double value) {
    if (!std::isfinite(value)) throw calc_error("not a finite number");
    const double rounded = round_half_even(value * static_cast<double>(fixed4_scale));
    // 2^63 is exact as a double; the range is [-2^63, 2^63).
    constexpr double limit = 9223372036854775808.0;
    // The upper bound is excluded because 2^63 itself would overflow the cast.
    if (!(rounded >= -limit && rounded < limit)) throw calc_error("fixed4 out of range");
    return fixed4{static_cast<std::int64_t>(rounded)};
}

fixed4 fixed4_mul(fixed4 a, fixed4 b) {
    const wide_int product = divide_half_even(wide_int{a.scaled} * b.scaled, fixed4_scale);
    if (product < std::numeric_limits<std::int64_t>::min() ||
        product > std::numeric_limits<std::int64_t>::max())
        throw calc_error("fixed4 out of range");
    return fixed4{static_cast<std::int64_t>(product)};
}

std::int32_t fixed4_to_long(fixed4 value) {
    return wide_to_amount(static_cast<std::int64_t>(divide_half_even(value.scaled, fixed4_scale)));
}

std::int32_t cut_to_yen(double value) {
    // Rounding to four places comes before the cut: 1.99996 gives 2, but 1.9999 gives 1.
    return plain::fixed4_to_long(fixed4_trunc(plain::fixed4_from_double(value)));
}

std::int32_t percent_to_yen(fixed4 product) {
    return plain::cut_to_yen(fixed4_to_double(product) / 100.0);
}

} // namespace torumea::plain
