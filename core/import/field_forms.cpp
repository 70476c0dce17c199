/*
 * Reads the text of single CSV fields into dates, scaled integers and codes. Each reader trims
 * first and must account for the whole field, so a figure with a unit behind it gives nullopt
 * rather than a partial value. Numbers stay integers throughout, which keeps decimals exact.
 */
#include "core/import/field_forms.h"

#include "core/market/security_code.h"

#include <array>

namespace torumea {

namespace {

constexpr std::string_view ideographic_space = "\xE3\x80\x80";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Reads 1 to `most` digits at the front of `text`, stepping past them.
std::optional<int> take_digits(std::string_view& text, std::size_t least, std::size_t most) {
    // On too few digits `text` is left where it was; it moves only on success.
    std::size_t n = 0;
    int value = 0;
    while (n < text.size() && n < most && is_digit(text[n])) value = value * 10 + (text[n++] - '0');
    if (n < least) return std::nullopt;
    text.remove_prefix(n);
    return value;
}

} // namespace

std::string_view trimmed_field(std::string_view field) {
    // Both ends are looked at again after each removal, since ASCII and ideographic spaces may be
    // mixed in any order.
    for (bool again = true; again;) {
        again = false;
        if (field.starts_with(' ') || field.starts_with('\t')) {
            field.remove_prefix(1);
            again = true;
        } else if (field.starts_with(ideographic_space)) {
            field.remove_prefix(ideographic_space.size());
            again = true;
        }
        if (field.ends_with(' ') || field.ends_with('\t')) {
            field.remove_suffix(1);
            again = true;
        } else if (field.ends_with(ideographic_space)) {
            field.remove_suffix(ideographic_space.size());
            again = true;
        }
    }
    return field;
}

bool means_none(std::string_view field) {
    field = trimmed_field(field);
    // ASCII hyphens, or the full-width hyphen-minus (U+FF0D) and the minus sign (U+2212).
    constexpr std::array<std::string_view, 3> dashes{"-", "\xEF\xBC\x8D", "\xE2\x88\x92"};
    // Each dash is tried by itself, so a mix of two kinds is not none. An empty field passes on
    // the first round with a count of 0; four dashes do not pass.
    for (const auto dash : dashes) {
        std::size_t count = 0;
        std::string_view rest = field;
        while (rest.starts_with(dash)) {
            rest.remove_prefix(dash.size());
            ++count;
        }
        if (rest.empty() && count <= 3) return true;
    }
    return false;
}

std::optional<std::chrono::year_month_day> read_file_date(std::string_view field) {
    using namespace std::chrono;
    std::string_view text = trimmed_field(field);
    // The first separator's position is the number of year digits. Without a separator it is npos,
    // which fails the same test.
    const std::size_t year_digits = text.find_first_of("/-");
    if (year_digits != 2 && year_digits != 4) return std::nullopt;
    const char separator = text[year_digits];
    auto y = take_digits(text, year_digits, year_digits);
    // The second separator must be the same as the first: 2024/03-05 is refused.
    if (!y || !text.starts_with(separator)) return std::nullopt;
    text.remove_prefix(1);
    const auto m = take_digits(text, 1, 2);
    if (!m || !text.starts_with(separator)) return std::nullopt;
    text.remove_prefix(1);
    const auto d = take_digits(text, 1, 2);
    if (!d || !text.empty()) return std::nullopt;
    if (year_digits == 2) *y += 2000;
    if (*y < 1970 || *y > 2099) return std::nullopt;
    const year_month_day date{year{*y}, month{unsigned(*m)}, day{unsigned(*d)}};
    if (!date.ok()) return std::nullopt;
    return date;
}

std::optional<std::int64_t> read_file_number(std::string_view field, int decimals) {
    std::string_view text = trimmed_field(field);
    bool negative = false;
    if (text.starts_with('-') || text.starts_with('+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
    // Refuses a lone sign, ".5" and "5.", so a dash meaning none is not read as zero.
    if (whole.empty() || (point != std::string_view::npos && fraction.empty())) return std::nullopt;

    std::int64_t value = 0;
    int digits = 0;
    const bool grouped = whole.find(',') != std::string_view::npos;
    std::size_t group = 0; // digits since the last separator
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const char c = whole[i];
        if (c == ',') {
            // Only the first group may be shorter than three digits: "12,345,678" passes, while
            // "1234,567" fails on a group of 4 and "12,34,567" on the second comma.
            if (i == 0 || (group != 3 && i != whole.find(',')) || group > 3) return std::nullopt;
            group = 0;
            continue;
        }
        if (!is_digit(c) || ++digits > 15) return std::nullopt;
        value = value * 10 + (c - '0');
        ++group;
    }
    // The loop checks a group only at the comma after it, so the last one is checked here: "1,23"
    // fails.
    if (grouped && group != 3) return std::nullopt;
    // Scales the value while reading decimals: with `decimals` 2, "12.5" goes 12, 125, 1250.
    // Places the field lacks are filled with zeros, which do not count towards the 15 digits.
    for (int i = 0; i < decimals; ++i) {
        value *= 10;
        if (static_cast<std::size_t>(i) < fraction.size()) {
            if (!is_digit(fraction[i]) || ++digits > 15) return std::nullopt;
            value += fraction[i] - '0';
        }
    }
    // Decimals beyond the scale may only be zeros, so nothing is rounded away: at 2, "12.500"
    // passes and "12.505" does not.
    for (std::size_t i = static_cast<std::size_t>(decimals); i < fraction.size(); ++i)
        if (fraction[i] != '0') return std::nullopt;
    return negative ? -value : value;
}

std::optional<std::string> read_file_code(std::string_view field) {
    auto code = normalise_code(field);
    if (!code || code->empty()) return std::nullopt;
    // 72030 becomes 7203, so both ways of writing a code name the same security.
    if (code->size() == 5) code->pop_back();
    return code;
}

} // namespace torumea
