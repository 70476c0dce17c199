// The three number readers on any text: each returns or throws calc_error, they agree where
// their ranges overlap, and what they read comes back through its writer. A single read is
// also shown as a ratio, which reads back within its rounding. The fast forms of the number
// steps agree with their plain forms on the text and on the numbers its first bytes make.
#include "core/numbers/number_text.h"
#include "core/numbers/number_text_fallback.h"
#include "core/numbers/numbers.h"
#include "tests/calc_outcome.h"
#include "tests/fuzz/fuzz_check.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace torumea {
namespace {

using fuzz::check;

// A written text that does not read is a failure of its own, not a crash.
template <class Read> auto read_back(Read read, const std::string& text, const char* property) {
    const auto value = outcome(read, text);
    check(value.has_value(), property);
    return *value;
}

// The bytes at the front as a number of kind T, when there are enough of them.
template <class T> std::optional<T> number_at(std::string_view bytes, std::size_t offset) {
    if (bytes.size() < offset + sizeof(T)) return std::nullopt;
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

void check_fast_forms(std::string_view bytes) {
    check(outcome(text_to_long, bytes) == outcome(plain::text_to_long, bytes),
          "text_to_long is its plain form");
    if (const auto amount = number_at<std::int32_t>(bytes, 0))
        check(format_amount(*amount) == plain::format_amount(*amount),
              "format_amount is its plain form");
    if (const auto ratio = number_at<float>(bytes, 0))
        check(format_ratio(*ratio) == plain::format_ratio(*ratio),
              "format_ratio is its plain form");
    if (const auto value = number_at<double>(bytes, 0)) {
        check(scaled_outcome(fixed4_from_double, *value) ==
                  scaled_outcome(plain::fixed4_from_double, *value),
              "fixed4_from_double is its plain form");
        check(outcome(cut_to_yen, *value) == outcome(plain::cut_to_yen, *value),
              "cut_to_yen is its plain form");
    }
    const auto a = number_at<std::int64_t>(bytes, 0);
    const auto b = number_at<std::int64_t>(bytes, 8);
    if (a) {
        check(outcome(fixed4_to_long, fixed4{*a}) == outcome(plain::fixed4_to_long, fixed4{*a}),
              "fixed4_to_long is its plain form");
        check(outcome(percent_to_yen, fixed4{*a}) == outcome(plain::percent_to_yen, fixed4{*a}),
              "percent_to_yen is its plain form");
    }
    if (a && b) {
        check(scaled_outcome(fixed4_mul, fixed4{*a}, fixed4{*b}) ==
                  scaled_outcome(plain::fixed4_mul, fixed4{*a}, fixed4{*b}),
              "fixed4_mul is its plain form");
        const auto whole = static_cast<std::int32_t>(*a);
        check(scaled_outcome(fixed4_mul_whole, whole, fixed4{*b}) ==
                  scaled_outcome(plain::fixed4_mul, fixed4_from_long(whole), fixed4{*b}),
              "fixed4_mul_whole is the product of the whole number");
    }
}

bool same_bits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

void run(std::string_view text) {
    check_fast_forms(text);
    const auto as_long = outcome(text_to_long, text);
    const auto as_byte = outcome(text_to_byte, text);
    const auto as_single = outcome(text_to_single, text);

    if (as_long) {
        check(read_back(text_to_long, long_to_text(*as_long), "long_to_text reads") == *as_long,
              "long comes back");
        check(read_back(text_to_long, format_amount(*as_long), "format_amount reads") == *as_long,
              "shown amount comes back");
        check(as_single.has_value(), "every long reads as a single");
    }
    if (as_byte) {
        check(read_back(text_to_byte, byte_to_text(*as_byte), "byte_to_text reads") == *as_byte,
              "byte comes back");
        check(as_long == std::optional<std::int32_t>(*as_byte), "a byte reads as the same long");
    }
    if (as_single) {
        // Seven significant digits cannot tell every single apart (that takes nine), so the
        // first trip through the writer may move the value to a neighbour; from there on it
        // stays. The text need not: below FLT_MIN seven digits are finer than the singles, and
        // 1.00000008e-38 writes as "1E-38", which reads as the single that writes as
        // "9.999999E-39".
        const float once =
            read_back(text_to_single, single_to_text(*as_single), "single_to_text reads");
        const float twice =
            read_back(text_to_single, single_to_text(once), "single_to_text reads again");
        check(same_bits(once, twice), "second round trip keeps the single");

        // Two decimals, halves away from zero, then the nearest single of what is shown.
        std::string shown = format_ratio(*as_single);
        check(shown.ends_with(" %"), "a ratio ends in a percent sign");
        shown.resize(shown.size() - 2);
        const float back = read_back(text_to_single, shown, "a shown ratio reads");
        const double off = std::fabs(static_cast<double>(back) - static_cast<double>(*as_single));
        check(off <= 0.005 + FLT_EPSILON * std::fabs(static_cast<double>(*as_single)),
              "a shown ratio is within its rounding");
    }
}

} // namespace
} // namespace torumea

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    torumea::run({reinterpret_cast<const char*>(data), size});
    return 0;
}
