// The number kinds of the ledger and their overflow-tested arithmetic; the text forms are in
// core/number_text.h.
#pragma once

#include <cstdint>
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

// Nearest integer, exact halves to the even neighbour.
std::int32_t double_to_long(double);

fixed4 fixed4_from_long(std::int32_t);
fixed4 fixed4_from_double(double);
fixed4 fixed4_mul(fixed4, fixed4);
double fixed4_to_double(fixed4);
fixed4 fixed4_trunc(fixed4);
std::int32_t fixed4_to_long(fixed4);

// To four decimals, then the fraction dropped toward zero.
std::int32_t cut_to_yen(double);

// Floating quotient that fails on a zero divisor (zero by zero included).
double checked_divide(double dividend, double divisor);

} // namespace torumea
