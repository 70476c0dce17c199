// Yen sums of the year's statement in 64 bits, overflow-tested like the ledger's amounts.
#pragma once

#include "core/numbers.h"

#include <cstdint>

namespace torumea {

inline std::int64_t yen_add(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) throw calc_error("statement figure overflow");
    return sum;
}

inline std::int64_t yen_sub(std::int64_t a, std::int64_t b) {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) throw calc_error("statement figure overflow");
    return difference;
}

} // namespace torumea
