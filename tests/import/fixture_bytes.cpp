#include "tests/import/fixture_bytes.h"

#include <fstream>
#include <iconv.h>
#include <iterator>
#include <stdexcept>

namespace torumea::test {

std::string to_cp932(std::string_view utf8) {
    iconv_t handle = iconv_open("CP932", "UTF-8");
    if (handle == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 in iconv");
    std::string out(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t in_left = utf8.size();
    char* to = out.data();
    std::size_t out_left = out.size();
    const std::size_t done = iconv(handle, &in, &in_left, &to, &out_left);
    iconv_close(handle);
    if (done == static_cast<std::size_t>(-1)) throw std::runtime_error("not CP932");
    out.resize(out.size() - out_left);
    return out;
}

std::string fixture_bytes(std::string_view name, fixture_encoding encoding) {
    const std::string path = std::string(TORUMEA_IMPORT_DATA) + "/" + std::string(name);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("no fixture " + path);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    if (encoding == fixture_encoding::cp932) return to_cp932(text);
    return "\xEF\xBB\xBF" + text;
}

} // namespace torumea::test
