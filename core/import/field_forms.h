// The forms a broker's file writes its dates, figures and codes in.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torumea {

// The field without spaces (ASCII and ideographic) around it.
std::string_view trimmed_field(std::string_view field);

// Empty, "-", "--" and "---" (spaces around ignored, full-width hyphens too) mean none.
bool means_none(std::string_view field);

// YYYY/MM/DD, YYYY/M/D or YY/MM/DD (20YY), a year from 1970 to 2099, a date that exists;
// hyphens may stand for the slashes. nullopt for anything else.
std::optional<std::chrono::year_month_day> read_file_date(std::string_view field);

// A number as brokers print it: an optional sign, digits with or without thousands separators
// (groups of three), and at most `decimals` decimals. The value times 10^decimals; nullopt for
// anything else, for more decimals than that unless they are zeros, and beyond 15 digits.
std::optional<std::int64_t> read_file_number(std::string_view field, int decimals = 0);

// A security code: 4 characters (digits, or the new letters: "130A"), full-width read as ASCII;
// a 5-character code carries its check digit and is read as its first 4. nullopt for
// anything else, an empty field included.
std::optional<std::string> read_file_code(std::string_view field);

} // namespace torumea
