// Comma-separated records as RFC 4180 writes them: fields in double quotes may hold commas,
// line breaks and doubled quotes. Line ends are CR LF, LF or CR alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace torumea {

struct csv_record {
    std::size_t line = 0; // the file's line the record starts on, from 1
    std::vector<std::string> fields;
    bool unclosed_quote = false; // a quoted field ran to the end of the text
    bool stray_quote = false;    // text after a closing quote, or a quote inside a bare field
};

// Every record of the text, blank lines left out.
std::vector<csv_record> split_records(std::string_view text);

} // namespace torumea
