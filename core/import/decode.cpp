/*
 * Decides a file's encoding and hands back its text as UTF-8. The size is checked first, then a
 * byte order mark is dropped and emptiness tested, so a file of nothing but the mark counts as
 * empty. Text that fails the UTF-8 check goes through the CP932 converter, and either result must
 * pass the control-character check.
 */
#include "core/import/decode.h"

#include "core/import/import_texts.h"
#include "core/platform/cp932.h"

namespace torumea {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_utf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more;
        // Some lead bytes narrow this range: E0 9F would be an overlong form, ED A0 a surrogate,
        // and F4 90 lies above U+10FFFF, so all three are refused at the second byte.
        unsigned char low = 0x80, high = 0xbf; // the second byte's range
        if (c >= 0xc2 && c <= 0xdf) {
            more = 1;
        } else if (c >= 0xe0 && c <= 0xef) {
            more = 2;
            if (c == 0xe0) low = 0xa0;
            if (c == 0xed) high = 0x9f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            more = 3;
            if (c == 0xf0) low = 0x90;
            if (c == 0xf4) high = 0x8f;
        } else {
            return false;
        }
        // The sequence needs `more` + 1 bytes; this must come before p[1] is read, or a cut-off
        // character at the end would be read past the text.
        if (end - p <= more) return false;
        if (p[1] < low || p[1] > high) return false;
        for (int i = 2; i <= more; ++i)
            if ((p[i] & 0xc0) != 0x80) return false;
        p += more + 1;
    }
    return true;
}

// Bytes from 0x80 up pass, being parts of longer UTF-8 characters.
bool is_text(std::string_view text) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f) return false;
    }
    return true;
}

} // namespace

decoded_text decode_file_bytes(std::string_view bytes) {
    if (bytes.size() > max_import_bytes) throw import_refused(file_refusal::too_large);
    if (bytes.starts_with(byte_order_mark)) bytes.remove_prefix(byte_order_mark.size());
    if (bytes.empty()) throw import_refused(file_refusal::empty);
    decoded_text decoded;
    // UTF-8 is tried first because its rules are strict enough that Japanese CP932 text seldom
    // fits them. Plain ASCII fits both and is reported as utf8.
    if (is_utf8(bytes)) {
        decoded = {std::string(bytes), file_encoding::utf8};
    } else {
        decoded.encoding = file_encoding::cp932;
        switch (cp932_to_utf8(bytes, decoded.text)) {
        case cp932_conversion::done:
            break;
        case cp932_conversion::not_cp932:
            throw import_refused(file_refusal::not_text);
        case cp932_conversion::no_converter:
            throw import_refused(file_refusal::no_decoder);
        }
    }
    if (!is_text(decoded.text)) throw import_refused(file_refusal::not_text);
    return decoded;
}

} // namespace torumea
