/*
 * Converts CP932 text to UTF-8 by way of UTF-16, asking Windows for the needed size before each
 * conversion. The output is cleared first and filled only on success, so after a failure it is
 * empty.
 */
#include "core/platform/cp932.h"

#include <climits>

#include <windows.h>

namespace torumea {

cp932_conversion cp932_to_utf8(std::string_view from, std::string& to) {
    to.clear();
    if (from.empty()) return cp932_conversion::done;
    // The Windows calls take lengths as int.
    if (from.size() > INT_MAX) return cp932_conversion::not_cp932;
    const int in_size = static_cast<int>(from.size());
    // Bytes with no character in the code page fail the conversion instead of becoming '?'.
    const int wide_size =
        ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, from.data(), in_size, nullptr, 0);
    // Zero means failure here, as empty input has already returned. An invalid parameter is taken
    // to mean that the system lacks the code page, other errors that the bytes do not fit it.
    if (wide_size == 0) {
        return ::GetLastError() == ERROR_INVALID_PARAMETER ? cp932_conversion::no_converter
                                                           : cp932_conversion::not_cp932;
    }
    std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
    ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, from.data(), in_size, wide.data(), wide_size);
    const int out_size =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
    if (out_size == 0) return cp932_conversion::not_cp932;
    to.resize(static_cast<std::size_t>(out_size));
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, to.data(), out_size, nullptr,
                          nullptr);
    return cp932_conversion::done;
}

} // namespace torumea
