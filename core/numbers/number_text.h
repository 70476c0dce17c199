// The text forms of the numbers: reading typed fields and ledger lines, writing ledger lines and
// settings fields, and formatting the figures the windows show. They throw calc_error from
// core/numbers/numbers.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torumea {

// Readers of typed fields and ledger lines; texts are UTF-8.
std::int32_t text_to_long(std::string_view);
float text_to_single(std::string_view);
std::uint8_t text_to_byte(std::string_view);
// An amount in 64 bits, read as text_to_long reads one, of up to 18 digits.
std::int64_t text_to_wide(std::string_view);

// Writers of settings fields and ledger lines.
std::string long_to_text(std::int32_t);
std::string single_to_text(float);
std::string byte_to_text(std::uint8_t);

// A rate with at most three decimals, in thousandths ("20.315" gives 20315); empty for a
// whole number, which needs none. More decimals, or a value beyond the 32-bit range in
// thousandths, fail like a text that is not a number.
std::optional<std::int32_t> text_to_thousandths(std::string_view);
// Thousandths written back as the rate they stand for: 20315 gives "20.315", 20500 "20.5".
std::string thousandths_to_text(std::int32_t);

// How many decimals a number text carries, trailing zeros and an exponent taken into account
// ("20.3150" and "2.0315e1" 3, "1.5e3" 0); empty for a text that is not a number at all.
std::optional<int> decimals_of(std::string_view);

// What the windows show: "#,##0" and "#,##0.##" followed by " %".
std::string format_amount(std::int32_t);
std::string format_ratio(float);
// The ratio as format_ratio rounds it, always with two decimals ("#,##0.00 %"): for the
// columns of a table, where every row lines up.
std::string format_ratio_two_decimals(float);

} // namespace torumea
