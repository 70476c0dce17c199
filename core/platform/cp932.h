// Text in Shift_JIS as Windows extends it (CP932) turned into UTF-8, by the system's own
// converter: the C library's iconv on POSIX, the code page on Windows.
#pragma once

#include <string>
#include <string_view>

namespace torumea {

enum class cp932_conversion { done, not_cp932, no_converter };

// The whole of from in UTF-8 into to; not_cp932 for bytes that are not CP932.
cp932_conversion cp932_to_utf8(std::string_view from, std::string& to);

} // namespace torumea
