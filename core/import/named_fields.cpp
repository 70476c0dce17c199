/*
 * Finds a record's field by its column's name: the header's trimmed names give a position, which
 * then indexes the record.
 */
#include "core/import/named_fields.h"

#include "core/import/field_forms.h"

namespace torumea {

header_names::header_names(const csv_record& header) {
    names_.reserve(header.fields.size());
    for (const auto& field : header.fields) names_.push_back(trimmed_field(field));
}

// The names are compared exactly, and the first of two equal ones wins.
std::optional<std::size_t> header_names::column(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return i;
    return std::nullopt;
}

std::string_view named_fields::operator[](std::string_view name) const {
    const auto at = names_.column(name);
    if (!at || *at >= record_.fields.size()) return {};
    return record_.fields[*at];
}

} // namespace torumea
