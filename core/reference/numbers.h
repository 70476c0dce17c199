// The plain forms of the fixed-point steps: 128-bit products and a rounding for every double.
// core/numbers.h hands over to them outside the range where its 64-bit steps are exact, and
// the tests hold the two to each other, bit for bit and failure for failure.
#pragma once

#include <cstdint>

namespace torumea {
struct fixed4; // core/numbers.h, which includes this header where its steps need it
} // namespace torumea

namespace torumea::plain {

fixed4 fixed4_from_double(double);
fixed4 fixed4_mul(fixed4, fixed4);
std::int32_t fixed4_to_long(fixed4);
std::int32_t cut_to_yen(double);
std::int32_t percent_to_yen(fixed4 product);

} // namespace torumea::plain
