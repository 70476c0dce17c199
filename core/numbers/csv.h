// Comma-separated values as a spreadsheet on a Japanese desktop opens them: UTF-8 with a byte
// order mark, CR LF line ends, fields quoted where they must be.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torumea {

inline constexpr std::string_view csv_byte_order_mark = "\xEF\xBB\xBF";

// One line: the fields joined by commas, a field with a comma, quote or line break quoted
// (its quotes doubled), and CR LF at the end.
std::string csv_line(const std::vector<std::string>& fields);

} // namespace torumea
