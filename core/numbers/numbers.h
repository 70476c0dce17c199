// The number kinds of the ledger and their overflow-tested arithmetic; the text forms are in
// core/numbers/number_text.h.
//
// The steps the calculations take for every price they try are defined here, inline, in 64-bit
// integers, where dividing by the constant scale compiles to a multiplication. Outside the range
// where that is exact they hand over to their plain forms (namespace plain, below), with
// 128-bit products; both give every result, failures included, bit for bit alike, and the tests
// hold them to each other.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace torumea {

// The one failure of a number operation: overflow, a floating division by zero or a
// non-finite result, or a text that is not a number. Callers never tell the causes apart.
struct calc_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Fixed point with four decimals: the value times 10,000.
struct fixed4 {
    std::int64_t scaled;
    friend bool operator==(fixed4, fixed4) = default;
};

// A 64-bit intermediate as an amount, overflow-tested.
std::int32_t wide_to_amount(std::int64_t);

std::int32_t amount_add(std::int32_t, std::int32_t);
std::int32_t amount_sub(std::int32_t, std::int32_t);
std::int32_t amount_mul(std::int32_t, std::int32_t);

// The 64-bit sums of yen and shares (holdings, the year's statement), overflow-tested.
std::int64_t wide_add(std::int64_t, std::int64_t);
std::int64_t wide_sub(std::int64_t, std::int64_t);
std::int64_t wide_mul(std::int64_t, std::int64_t);
// part × share / whole with a 128-bit product, cut toward zero; 0 for a whole of 0. With share
// at most whole it never exceeds part.
std::int64_t pro_rata(std::int64_t part, std::int64_t share, std::int64_t whole);

// Nearest integer, exact halves to the even neighbour.
std::int32_t double_to_long(double);

fixed4 fixed4_from_long(std::int32_t);
fixed4 fixed4_from_double(double);
fixed4 fixed4_mul(fixed4, fixed4);
// fixed4_mul(fixed4_from_long(whole), value) in one step: the exact product.
fixed4 fixed4_mul_whole(std::int32_t whole, fixed4 value);
double fixed4_to_double(fixed4);
fixed4 fixed4_trunc(fixed4);
std::int32_t fixed4_to_long(fixed4);

// To four decimals, then the fraction dropped toward zero.
std::int32_t cut_to_yen(double);

// A fixed-point product in per cent of yen, in whole yen: cut_to_yen of fixed4_to_double of it
// divided by 100.0, each step in double precision.
std::int32_t percent_to_yen(fixed4 product);

// Floating quotient that fails on a zero divisor (zero by zero included).
double checked_divide(double dividend, double divisor);

} // namespace torumea

namespace torumea {

// The plain forms the inline steps below hand over to outside the range where those are exact:
// 128-bit products and a rounding for every double (core/numbers/numbers_fallback.cpp). The tests
// hold the two to each other, bit for bit and failure for failure.
namespace plain {
fixed4 fixed4_from_double(double);
fixed4 fixed4_mul(fixed4, fixed4);
std::int32_t fixed4_to_long(fixed4);
std::int32_t cut_to_yen(double);
std::int32_t percent_to_yen(fixed4 product);
} // namespace plain

namespace number_detail {

constexpr std::int64_t fixed4_scale = 10000;

__extension__ typedef __int128 wide_int;

// From 2^52 on every double is a whole number.
constexpr double whole_from = 4503599627370496.0;

[[noreturn]] void amount_out_of_range();
[[noreturn]] void wide_out_of_range();
// Nearest whole double, exact halves to the even neighbour; independent of the FPU mode.
double round_half_even(double);
[[noreturn]] void fixed4_out_of_range();

// Nearest integer below 2^52 in magnitude, exact halves to the even neighbour: the cut toward
// zero and the rest it leaves are both exact, and neither depends on the FPU mode.
inline std::int64_t round_half_even_below_2_52(double value) {
    const auto whole = static_cast<std::int64_t>(value);
    const double rest = value - static_cast<double>(whole); // within (-1, 1), sign of value
    const bool odd = (whole & 1) != 0;
    if (rest > 0.5 || (rest == 0.5 && odd)) return whole + 1;
    if (rest < -0.5 || (rest == -0.5 && odd)) return whole - 1;
    return whole;
}

// Divided by the scale, exact halves to the even neighbour; a multiplication once compiled.
inline std::int64_t unscale_half_even(std::int64_t value) {
    std::int64_t quotient = value / fixed4_scale;
    std::int64_t rest = value % fixed4_scale; // same sign as the value
    if (rest < 0) {
        rest += fixed4_scale;
        quotient -= 1;
    }
    if (2 * rest > fixed4_scale || (2 * rest == fixed4_scale && quotient % 2 != 0)) quotient += 1;
    return quotient;
}

} // namespace number_detail

inline std::int32_t wide_to_amount(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        number_detail::amount_out_of_range();
    return static_cast<std::int32_t>(value);
}

inline std::int32_t amount_add(std::int32_t a, std::int32_t b) {
    return wide_to_amount(std::int64_t{a} + b);
}

inline std::int32_t amount_sub(std::int32_t a, std::int32_t b) {
    return wide_to_amount(std::int64_t{a} - b);
}

inline std::int32_t amount_mul(std::int32_t a, std::int32_t b) {
    return wide_to_amount(std::int64_t{a} * b);
}

inline std::int64_t wide_add(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) number_detail::wide_out_of_range();
    return sum;
}

inline std::int64_t wide_sub(std::int64_t a, std::int64_t b) {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) number_detail::wide_out_of_range();
    return difference;
}

inline std::int64_t wide_mul(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) number_detail::wide_out_of_range();
    return product;
}

inline std::int64_t pro_rata(std::int64_t part, std::int64_t share, std::int64_t whole) {
    if (whole == 0) return 0;
    return static_cast<std::int64_t>(number_detail::wide_int{part} * share / whole);
}

inline fixed4 fixed4_from_long(std::int32_t value) {
    return fixed4{std::int64_t{value} * number_detail::fixed4_scale};
}

inline fixed4 fixed4_from_double(double value) {
    using namespace number_detail;
    const double scaled = value * static_cast<double>(fixed4_scale);
    if (std::fabs(scaled) < whole_from) return fixed4{round_half_even_below_2_52(scaled)};
    return plain::fixed4_from_double(value); // large, or not finite
}

inline fixed4 fixed4_mul(fixed4 a, fixed4 b) {
    // An amount times a rate or a count fits in 64 bits, and a 64-bit product divided by the
    // scale always fits the range.
    std::int64_t product = 0;
    if (!__builtin_mul_overflow(a.scaled, b.scaled, &product))
        return fixed4{number_detail::unscale_half_even(product)};
    return plain::fixed4_mul(a, b);
}

inline fixed4 fixed4_mul_whole(std::int32_t whole, fixed4 value) {
    // fixed4_mul gives whole times value.scaled exactly, and fails exactly where that leaves the
    // 64-bit range.
    std::int64_t product = 0;
    if (__builtin_mul_overflow(std::int64_t{whole}, value.scaled, &product))
        number_detail::fixed4_out_of_range();
    return fixed4{product};
}

inline double fixed4_to_double(fixed4 value) {
    return static_cast<double>(value.scaled) / static_cast<double>(number_detail::fixed4_scale);
}

inline fixed4 fixed4_trunc(fixed4 value) {
    return fixed4{value.scaled - value.scaled % number_detail::fixed4_scale};
}

inline std::int32_t fixed4_to_long(fixed4 value) {
    return wide_to_amount(number_detail::unscale_half_even(value.scaled));
}

inline std::int32_t cut_to_yen(double value) {
    using namespace number_detail;
    // fixed4_trunc leaves a multiple of the scale, which fixed4_to_long divides exactly.
    const double scaled = value * static_cast<double>(fixed4_scale);
    if (std::fabs(scaled) < whole_from)
        return wide_to_amount(round_half_even_below_2_52(scaled) / fixed4_scale);
    return plain::cut_to_yen(value);
}

inline std::int32_t percent_to_yen(fixed4 product) {
    using namespace number_detail;
    // In places of four decimals the value is p / 100. The three double steps err by less than
    // 3.4e-16 of it, below 2^50 less than 0.004, and a p / 100 that is not a half lies at least
    // 0.01 from one: so they round to the place as an exact division does, and the place is cut
    // to yen as fixed4_trunc and fixed4_to_long do.
    constexpr std::int64_t exact_below = std::int64_t{1} << 50;
    const std::int64_t p = product.scaled;
    const std::int64_t rest = p % 100; // same sign as p
    if (p > -exact_below && p < exact_below && rest != 50 && rest != -50) {
        const std::int64_t places = p / 100 + (rest > 50) - (rest < -50);
        return wide_to_amount(places / fixed4_scale);
    }
    return plain::percent_to_yen(product);
}

} // namespace torumea
