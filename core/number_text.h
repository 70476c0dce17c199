// The text forms of the numbers: reading typed fields and ledger lines, writing ledger lines and
// settings fields, and formatting the figures the windows show. They throw calc_error from
// core/numbers.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torumea {

// Readers of typed fields and ledger lines; texts are UTF-8.
std::int32_t text_to_long(std::string_view);
float text_to_single(std::string_view);
std::uint8_t text_to_byte(std::string_view);

// Writers of settings fields and ledger lines.
std::string long_to_text(std::int32_t);
std::string single_to_text(float);
std::string byte_to_text(std::uint8_t);

// What the windows show: "#,##0" and "#,##0.##" followed by " %".
std::string format_amount(std::int32_t);
std::string format_ratio(float);

} // namespace torumea
