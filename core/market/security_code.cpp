#include "core/market/security_code.h"

#include <cstdint>

namespace torumea {

namespace {

// Decodes one UTF-8 character at `at` and steps past it; 0 for a broken sequence.
char32_t next_character(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    int length = first < 0x80 ? 1 : (first >> 5) == 6 ? 2 : (first >> 4) == 14 ? 3 : 0;
    if (length == 0 || at + length > text.size()) {
        at = text.size();
        return 0;
    }
    char32_t c = length == 1 ? first : length == 2 ? first & 0x1f : first & 0x0f;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) {
            at = text.size();
            return 0;
        }
        c = (c << 6) | (byte(at + i) & 0x3f);
    }
    at += length;
    return c;
}

// The ASCII form of a character a code may hold; 0 for any other.
char code_character(char32_t c) {
    if (c >= 0xff10 && c <= 0xff19) c = c - 0xff10 + U'0'; // full-width digits
    if (c >= 0xff21 && c <= 0xff3a) c = c - 0xff21 + U'A'; // full-width capitals
    if (c >= 0xff41 && c <= 0xff5a) c = c - 0xff41 + U'a'; // full-width small letters
    if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
    if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z')) return static_cast<char>(c);
    return 0;
}

bool is_space(char32_t c) {
    return c == U' ' || c == 0x3000;
}

} // namespace

std::optional<std::string> normalise_code(std::string_view typed) {
    std::string code;
    bool ended = false; // spaces after the code
    for (std::size_t at = 0; at < typed.size();) {
        const char32_t c = next_character(typed, at);
        if (is_space(c)) {
            ended = !code.empty();
            continue;
        }
        const char ascii = code_character(c);
        if (ascii == 0 || ended || code.size() == 5) return std::nullopt;
        code += ascii;
    }
    if (code.empty()) return code;
    if (code.size() < 4 || code[0] < '0' || code[0] > '9') return std::nullopt;
    return code;
}

} // namespace torumea
