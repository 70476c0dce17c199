// A broker's trade-history or dividend CSV read whole: its layout told by its header, whatever
// the file's name, and every row after the header with what it becomes or why it is skipped.
//
// A file with a broken row is still read to the end, so that the preview can list every broken
// row beside the others; nothing of such a file is to be written (any_broken).
#pragma once

#include "core/import/csv_records.h"
#include "core/import/decode.h"
#include "core/import/import_row.h"
#include "core/import/layout_columns.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace torumea {

struct broker_file {
    broker_layout layout;
    file_encoding encoding;
    std::size_t header_line; // from 1
    std::vector<import_row> rows;

    bool any_broken() const;
};

struct found_header {
    broker_layout layout;
    std::size_t record; // its index among the records
};

// The first record, among the first ones where a preamble may stand, that begins with one of
// the layouts' headers.
std::optional<found_header> find_header(std::span<const csv_record>);

// Throws import_refused for a file that is not read at all: too large, empty, not text, or
// of no layout known.
broker_file read_broker_file(std::string_view bytes);

// The same from a file, read only if it is a regular file of at most max_import_bytes;
// import_refused also for a file that cannot be read (unreadable).
broker_file read_broker_file_at(const std::filesystem::path&);

} // namespace torumea
