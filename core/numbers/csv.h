// Comma-separated values as a spreadsheet on a Japanese desktop opens them: UTF-8 with a byte
// order mark, CR LF line ends, fields quoted where they must be.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torumea {

inline constexpr std::string_view csv_byte_order_mark = "\xEF\xBB\xBF";

// One line: the fields joined by commas, a field with a comma, quote or line break quoted
// (its quotes doubled), and CR LF at the end. A field a spreadsheet would take for a formula
// (one that begins with =, +, -, @, a tab or a carriage return and is not a plain number) is
// written with an apostrophe first, so it opens as the text it is. Bidirectional controls are
// left out (without_bidi_controls).
std::string csv_line(const std::vector<std::string>& fields);

} // namespace torumea
