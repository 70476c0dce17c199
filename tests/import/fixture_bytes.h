// The import fixtures as a broker's site gives them: UTF-8 with a byte order mark, or CP932.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace torumea::test {

enum class fixture_encoding { utf8_with_bom, cp932 };

inline void PrintTo(fixture_encoding encoding, std::ostream* out) {
    *out << (encoding == fixture_encoding::cp932 ? "CP932" : "UTF-8 with BOM");
}

// The UTF-8 fixture tests/import/data/<name> as bytes in the given encoding.
std::string fixture_bytes(std::string_view name, fixture_encoding);

// UTF-8 text as CP932 bytes, by the C library's iconv.
std::string to_cp932(std::string_view utf8);

} // namespace torumea::test
