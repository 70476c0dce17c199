#include "core/platform/cp932.h"

#include <iconv.h>

namespace torumea {

namespace {

class converter {
public:
    converter() : handle_(iconv_open("UTF-8", "CP932")) {}
    ~converter() {
        if (opened()) iconv_close(handle_);
    }
    converter(const converter&) = delete;
    converter& operator=(const converter&) = delete;

    bool opened() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // The whole text in UTF-8; false for bytes that are not CP932.
    bool convert(std::string_view from, std::string& to) {
        // CP932 takes at most 3 UTF-8 bytes for each of its bytes (a single byte can become a
        // 3-byte half-width katakana), so one pass with this room always suffices.
        to.resize(from.size() * 3);
        char* in = const_cast<char*>(from.data());
        std::size_t in_left = from.size();
        char* out = to.data();
        std::size_t out_left = to.size();
        if (iconv(handle_, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1))
            return false;
        if (iconv(handle_, nullptr, nullptr, &out, &out_left) == static_cast<std::size_t>(-1))
            return false;
        to.resize(to.size() - out_left);
        return in_left == 0;
    }

private:
    iconv_t handle_;
};

} // namespace

cp932_conversion cp932_to_utf8(std::string_view from, std::string& to) {
    converter cp932;
    if (!cp932.opened()) return cp932_conversion::no_converter;
    return cp932.convert(from, to) ? cp932_conversion::done : cp932_conversion::not_cp932;
}

} // namespace torumea
