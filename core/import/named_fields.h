// A record's fields looked up by the names of its file's header.
#pragma once

#include "core/import/csv_records.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace torumea {

class header_names {
public:
    explicit header_names(const csv_record& header);
    std::optional<std::size_t> column(std::string_view name) const;
    std::size_t size() const { return names_.size(); }

private:
    std::vector<std::string_view> names_; // trimmed, into the header record
};

class named_fields {
public:
    named_fields(const header_names& names, const csv_record& record)
        : names_(names), record_(record) {}
    // The field under that name; empty where the file has no such column or the record is
    // shorter.
    std::string_view operator[](std::string_view name) const;

private:
    const header_names& names_;
    const csv_record& record_;
};

} // namespace torumea
