/*
 * Reads a fixture kept as UTF-8 and hands it over in the bytes a test asks for. The file is read
 * whole in binary, then either goes through to_cp932 or gets a byte order mark in front. to_cp932
 * has one body for Windows and one for iconv, and both throw std::runtime_error on text they
 * cannot convert.
 */
#include "tests/import/fixture_bytes.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace torumea::test {

#ifdef _WIN32
// Through the code page, as the system's own converter: a character CP932 lacks is refused.
std::string to_cp932(std::string_view utf8) {
    // MultiByteToWideChar fails on a length of zero, which would be taken below for bad UTF-8.
    if (utf8.empty()) return {};
    const int in_size = static_cast<int>(utf8.size());
    const int wide_size =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), in_size, nullptr, 0);
    if (wide_size == 0) throw std::runtime_error("not UTF-8");
    std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), in_size, wide.data(), wide_size);
    // Set when a character has no CP932 form; WC_NO_BEST_FIT_CHARS keeps a look-alike from being
    // put in its place unnoticed.
    BOOL lost = FALSE;
    const int out_size = ::WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), wide_size,
                                               nullptr, 0, nullptr, &lost);
    if (out_size == 0 || lost) throw std::runtime_error("not CP932");
    std::string out(static_cast<std::size_t>(out_size), '\0');
    ::WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), wide_size, out.data(), out_size,
                          nullptr, nullptr);
    return out;
}
#else
std::string to_cp932(std::string_view utf8) {
    iconv_t handle = iconv_open("CP932", "UTF-8");
    if (handle == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 in iconv");
    // CP932 takes at most two bytes a character, so twice the UTF-8 length is ample and one call
    // is enough.
    std::string out(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t in_left = utf8.size();
    char* to = out.data();
    std::size_t out_left = out.size();
    const std::size_t done = iconv(handle, &in, &in_left, &to, &out_left);
    iconv_close(handle);
    if (done == static_cast<std::size_t>(-1)) throw std::runtime_error("not CP932");
    // out_left counts the bytes not written, so this cuts off the unused zeros.
    out.resize(out.size() - out_left);
    return out;
}
#endif

std::string fixture_bytes(std::string_view name, fixture_encoding encoding) {
    const std::string path = std::string(TORUMEA_IMPORT_DATA) + "/" + std::string(name);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("no fixture " + path);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    if (encoding == fixture_encoding::cp932) return to_cp932(text);
    return "\xEF\xBB\xBF" + text;
}

} // namespace torumea::test
