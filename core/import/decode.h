// A broker's file as text: UTF-8 (with or without a byte order mark) or CP932, told apart by
// its bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace torumea {

// Far above any year's trade history; a larger file is refused before it is read.
inline constexpr std::size_t max_import_bytes = 50u * 1024 * 1024;

enum class file_encoding { utf8, cp932 };

struct decoded_text {
    std::string text; // UTF-8, without a byte order mark
    file_encoding encoding;
};

// Bytes that are valid UTF-8 are UTF-8; any others are read as CP932. Throws import_refused:
// too_large beyond max_import_bytes, empty, and not_text for bytes that are neither, or that
// hold control characters other than tab and line ends.
decoded_text decode_file_bytes(std::string_view bytes);

} // namespace torumea
