// Reading numbers from typed texts and ledger lines, and writing them back. Nothing here
// follows the locale: the separators are always "," and ".".
#include "core/numbers/number_text.h"

#include "core/numbers/number_text_fallback.h"
#include "core/numbers/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace torumea {

namespace {

[[noreturn]] void not_a_number() {
    throw calc_error("not a number");
}

// The full-width forms a Japanese input method types, read as their ASCII forms. Any other
// character outside ASCII is refused.
std::string to_ascii(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
            ++i;
            continue;
        }
        if (text.substr(i, 3) == "\xE3\x80\x80") { // U+3000 ideographic space
            out.push_back(' ');
            i += 3;
            continue;
        }
        if (i + 2 < text.size() && byte == 0xEF &&
            static_cast<unsigned char>(text[i + 1]) == 0xBC) {
            const auto last = static_cast<unsigned char>(text[i + 2]);
            if (last >= 0x90 && last <= 0x99) { // U+FF10..U+FF19 digits
                out.push_back(static_cast<char>('0' + (last - 0x90)));
                i += 3;
                continue;
            }
            if (last >= 0x8B && last <= 0x8E) { // U+FF0B..U+FF0E: + , - .
                out.push_back(static_cast<char>('+' + (last - 0x8B)));
                i += 3;
                continue;
            }
        }
        not_a_number();
    }
    return out;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// An exact decimal: (-1)^negative × digits × 10^exponent. The digits carry no leading or
// trailing zeros; no digits means zero.
struct decimal_number {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;
};

// Far beyond any exponent that can matter, yet far from overflowing the sums below.
constexpr std::int64_t exponent_cap = 1'000'000'000'000'000;

decimal_number read_decimal(std::string_view typed) {
    const std::string text = to_ascii(typed);
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto at = [&](std::size_t k) { return k < n ? text[k] : '\0'; };

    while (at(i) == ' ') ++i;
    decimal_number number;
    if (at(i) == '+' || at(i) == '-') number.negative = text[i++] == '-';

    std::string mantissa;
    std::int64_t fraction_digits = 0;
    if (is_digit(at(i))) {
        mantissa.push_back(text[i++]);
        for (;;) {
            std::size_t k = i;
            while (at(k) == ',') ++k;
            if (!is_digit(at(k))) break; // a separator must stand between digits
            mantissa.push_back(text[k]);
            i = k + 1;
        }
        if (at(i) == '.') {
            ++i;
            while (is_digit(at(i))) {
                mantissa.push_back(text[i++]);
                ++fraction_digits;
            }
        }
    } else if (at(i) == '.' && is_digit(at(i + 1))) {
        ++i;
        while (is_digit(at(i))) {
            mantissa.push_back(text[i++]);
            ++fraction_digits;
        }
    } else {
        not_a_number();
    }

    std::int64_t exponent = 0;
    if (at(i) == 'e' || at(i) == 'E') {
        ++i;
        bool exponent_negative = false;
        if (at(i) == '+' || at(i) == '-') exponent_negative = text[i++] == '-';
        if (!is_digit(at(i))) not_a_number();
        while (is_digit(at(i))) {
            exponent = std::min(exponent * 10 + (text[i++] - '0'), exponent_cap);
        }
        if (exponent_negative) exponent = -exponent;
    }
    while (at(i) == ' ') ++i;
    if (i != n) not_a_number();

    const std::size_t first = mantissa.find_first_not_of('0');
    if (first == std::string::npos) return number; // zero, whatever the exponent
    const std::size_t last = mantissa.find_last_not_of('0');
    number.digits = mantissa.substr(first, last - first + 1);
    number.exponent =
        exponent - fraction_digits + static_cast<std::int64_t>(mantissa.size() - 1 - last);
    return number;
}

// Rounds to the nearest integer, exact halves to the even neighbour, within [low, high].
std::int64_t round_to_integer(const decimal_number& number, std::int64_t low, std::int64_t high) {
    if (number.digits.empty()) return 0;
    const auto length = static_cast<std::int64_t>(number.digits.size());
    const std::int64_t integer_digits = length + number.exponent;
    // At least 10^18: beyond every range asked for, and the magnitude below stays in 64 bits.
    if (integer_digits > 18) throw calc_error("number out of range");

    std::int64_t magnitude = 0;
    if (number.exponent >= 0) {
        for (char c : number.digits) magnitude = magnitude * 10 + (c - '0');
        for (std::int64_t k = 0; k < number.exponent; ++k) magnitude *= 10;
    } else if (integer_digits >= 0) {
        const auto whole = static_cast<std::size_t>(integer_digits);
        for (std::size_t k = 0; k < whole; ++k)
            magnitude = magnitude * 10 + (number.digits[k] - '0');
        // The fraction is not empty and ends in a nonzero digit.
        const char next = number.digits[whole];
        const bool beyond_half = number.digits.size() > whole + 1;
        if (next > '5' || (next == '5' && (beyond_half || magnitude % 2 != 0))) ++magnitude;
    } // else the value is below 0.1 and rounds to 0

    const std::int64_t value = number.negative ? -magnitude : magnitude;
    if (value < low || value > high) throw calc_error("number out of range");
    return value;
}

} // namespace

namespace {

// The shape typed and written most: spaces, a sign, digits with "," between them, spaces.
// Empty for anything else (a point, an exponent, a full-width form, more digits than a 64-bit
// magnitude surely holds), which the full reader takes.
std::optional<std::int64_t> read_plain_integer(std::string_view text) {
    constexpr int most_digits = 18;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == n || !is_digit(text[i])) return std::nullopt;
    std::int64_t magnitude = 0;
    int digits = 0;
    while (i < n) {
        if (is_digit(text[i])) {
            if (++digits > most_digits) return std::nullopt;
            magnitude = magnitude * 10 + (text[i++] - '0');
            continue;
        }
        if (text[i] != ',') break;
        std::size_t k = i;
        while (k < n && text[k] == ',') ++k;
        if (k == n || !is_digit(text[k])) return std::nullopt;
        i = k;
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n) return std::nullopt;
    return negative ? -magnitude : magnitude;
}

} // namespace

std::int32_t text_to_long(std::string_view text) {
    if (const std::optional<std::int64_t> value = read_plain_integer(text))
        return wide_to_amount(*value);
    return plain::text_to_long(text);
}

std::int64_t text_to_wide(std::string_view text) {
    if (const std::optional<std::int64_t> value = read_plain_integer(text)) return *value;
    return round_to_integer(read_decimal(text), std::numeric_limits<std::int64_t>::min(),
                            std::numeric_limits<std::int64_t>::max());
}

std::int32_t plain::text_to_long(std::string_view text) {
    return static_cast<std::int32_t>(round_to_integer(read_decimal(text),
                                                      std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max()));
}

std::uint8_t text_to_byte(std::string_view text) {
    return static_cast<std::uint8_t>(round_to_integer(read_decimal(text), 0, 255));
}

float text_to_single(std::string_view text) {
    const decimal_number number = read_decimal(text);
    const float zero = number.negative ? -0.0f : 0.0f;
    if (number.digits.empty()) return zero;
    // Decimal exponent of the leading digit: the single range spans about 1e-46 to 3.4e38.
    const std::int64_t leading =
        static_cast<std::int64_t>(number.digits.size()) - 1 + number.exponent;
    if (leading > 39) throw calc_error("number out of range");
    if (leading < -46) return zero;

    // The exact decimal goes straight to the nearest single, never through a double.
    const std::string exact = number.digits + "e" + std::to_string(number.exponent);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(exact.data(), exact.data() + exact.size(), value);
    if (error == std::errc::result_out_of_range) {
        if (leading >= 38) throw calc_error("number out of range");
        return zero; // below half the smallest subnormal
    }
    if (error != std::errc{} || end != exact.data() + exact.size()) not_a_number();
    return number.negative ? -value : value;
}

std::optional<std::int32_t> text_to_thousandths(std::string_view text) {
    decimal_number number = read_decimal(text);
    // The digits carry no trailing zeros: a negative exponent means a fraction.
    if (number.digits.empty() || number.exponent >= 0) return std::nullopt;
    if (number.exponent < -3) throw calc_error("more than three decimals");
    number.exponent += 3; // now a whole number, so the rounding below is exact
    return static_cast<std::int32_t>(round_to_integer(number,
                                                      std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max()));
}

std::optional<int> decimals_of(std::string_view text) {
    try {
        const decimal_number number = read_decimal(text);
        if (number.digits.empty() || number.exponent >= 0) return 0;
        return static_cast<int>(std::min<std::int64_t>(-number.exponent, 1000));
    } catch (const calc_error&) {
        return std::nullopt;
    }
}

std::string thousandths_to_text(std::int32_t value) {
    const std::int64_t wide = value;
    const std::int64_t magnitude = wide < 0 ? -wide : wide;
    std::string text = (wide < 0 ? "-" : "") + std::to_string(magnitude / 1000);
    std::string fraction = std::to_string(1000 + magnitude % 1000).substr(1);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return fraction.empty() ? text : text + "." + fraction;
}

std::string long_to_text(std::int32_t value) {
    return std::to_string(value);
}

std::string byte_to_text(std::uint8_t value) {
    return std::to_string(value);
}

std::string single_to_text(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0.0f) return "0";

    // Seven significant digits of the exact value, rounded once.
    char buffer[32];
    const auto printed_end =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                      std::chars_format::scientific, 6)
            .ptr;
    const std::string_view printed(buffer, static_cast<std::size_t>(printed_end - buffer));
    const bool negative = printed.front() == '-';
    const std::string_view body = printed.substr(negative ? 1 : 0);
    std::string digits{body.substr(0, 1)};
    digits += body.substr(2, 6);
    const int exponent = std::stoi(std::string(body.substr(body.find('e') + 1)));
    digits.erase(digits.find_last_not_of('0') + 1);

    std::string text = negative ? "-" : "";
    if (exponent < -4 || exponent > 6) {
        text += digits.substr(0, 1);
        if (digits.size() > 1) text += "." + digits.substr(1);
        char tail[16];
        std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return text + tail;
    }
    if (exponent < 0) return text + "0." + std::string(-exponent - 1, '0') + digits;
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) return text + digits + std::string(whole - digits.size(), '0');
    return text + digits.substr(0, whole) + "." + digits.substr(whole);
}

namespace {

std::string group_thousands(std::string_view digits) {
    std::string grouped;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[k]);
    }
    return grouped;
}

// Writes the digits of magnitude, grouped in threes with ",", backwards so that they end just
// before end; gives where they begin.
char* write_grouped(char* end, std::uint64_t magnitude) {
    char* at = end;
    int written = 0;
    do {
        if (written > 0 && written % 3 == 0) *--at = ',';
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++written;
    } while (magnitude != 0);
    return at;
}

// Hundredths below this are written from a 64-bit count; larger ratios take the plain form.
constexpr double most_hundredths = 1e15;

} // namespace

std::string format_amount(std::int32_t value) {
    char buffer[16]; // "-2,147,483,648"
    char* const end = buffer + sizeof buffer;
    const std::int64_t wide = value;
    char* begin = write_grouped(end, static_cast<std::uint64_t>(wide < 0 ? -wide : wide));
    if (wide < 0) *--begin = '-';
    return std::string(begin, end);
}

std::string format_ratio(float value) {
    // A single times 100 is exact in double precision (24 bits times 7), so the test of the
    // third decimal is made on the exact value, as the plain form makes it.
    const double hundredths = std::fabs(static_cast<double>(value)) * 100.0;
    if (!(hundredths < most_hundredths)) return plain::format_ratio(value);
    auto rounded = static_cast<std::uint64_t>(hundredths);
    if (hundredths - static_cast<double>(rounded) >= 0.5) ++rounded; // halves away from zero

    char buffer[40];
    char* const end = buffer + sizeof buffer;
    char* at = end;
    *--at = '%';
    *--at = ' ';
    const auto cents = static_cast<int>(rounded % 100);
    if (cents % 10 != 0) *--at = static_cast<char>('0' + cents % 10);
    if (cents != 0) *--at = static_cast<char>('0' + cents / 10);
    *--at = '.';
    at = write_grouped(at, rounded / 100);
    if (value < 0 && rounded != 0) *--at = '-';
    return std::string(at, end);
}

std::string format_ratio_two_decimals(float value) {
    std::string text = format_ratio(value);
    const std::size_t point = text.find('.');
    if (point == std::string::npos) return text; // not finite: as format_ratio words it
    const std::size_t decimals = text.find(' ', point) - point - 1;
    text.insert(point + 1 + decimals, 2 - decimals, '0');
    return text;
}

std::string plain::format_amount(std::int32_t value) {
    const std::int64_t wide = value;
    const std::string digits = std::to_string(wide < 0 ? -wide : wide);
    return (wide < 0 ? "-" : "") + group_thousands(digits);
}

std::string plain::format_ratio(float value) {
    if (!std::isfinite(value)) return single_to_text(value) + " %";
    // The exact decimal expansion of the single (at most 149 fraction digits).
    char buffer[256];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(static_cast<double>(value)),
                      std::chars_format::fixed, 160)
            .ptr;
    const std::string text(buffer, end);
    const std::size_t point = text.find('.');
    std::string digits = text.substr(0, point) + text.substr(point + 1, 2);
    // Halves away from zero: the third decimal alone decides.
    if (text[point + 3] >= '5') {
        std::size_t k = digits.size();
        while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
        if (k == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[k - 1];
    }
    const std::string whole = digits.substr(0, digits.size() - 2);
    std::string fraction = digits.substr(digits.size() - 2);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    const bool shows_minus = value < 0 && digits.find_first_not_of('0') != std::string::npos;
    return (shows_minus ? "-" : "") + group_thousands(whole) + "." + fraction + " %";
}

} // namespace torumea
