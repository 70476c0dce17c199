/*
 * Builds one CSV line, passing each field through three steps in order: controls removed,
 * apostrophe added to a formula, then quoting.
 */
#include "core/numbers/csv.h"

#include "core/numbers/bidi_controls.h"

#include <algorithm>
#include <cctype>

namespace torumea {

namespace {

// A sign and digits with at most one decimal point, as the exports write figures: "-1234".
bool plain_number(std::string_view field) {
    // Only one sign is taken off, so "--1" is not a plain number; nor is "-" alone, which has no
    // digit left.
    if (!field.empty() && (field.front() == '-' || field.front() == '+')) field.remove_prefix(1);
    const bool digits = std::all_of(field.begin(), field.end(), [](char c) {
        return c == '.' || std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
    return digits && std::count(field.begin(), field.end(), '.') <= 1 &&
           field.find_first_not_of('.') != std::string_view::npos;
}

bool read_as_formula(std::string_view field) {
    return !field.empty() &&
           std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos &&
           !plain_number(field);
}

} // namespace

std::string csv_line(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        // Removed before the formula test, as a control in front of "=" would otherwise hide it
        // from the first-character check.
        const std::string text = without_bidi_controls(fields[i]);
        const std::string field = read_as_formula(text) ? "'" + text : text;
        // "-1,234" is not plain because of its comma, so it gets both the apostrophe and, outside
        // it, the quotes.
        if (field.find_first_of(",\"\r\n") == std::string::npos) {
            line += field;
            continue;
        }
        line += '"';
        for (char c : field) {
            if (c == '"') line += '"';
            line += c;
        }
        line += '"';
    }
    line += "\r\n";
    return line;
}

} // namespace torumea
