/*
 * Turns a broker's CSV into import rows. The bytes are decoded, split into records and searched
 * for one that opens with a known layout's header; the records after it are checked for shape and
 * then handed to read_record with the header's names. A file unusable as a whole leaves by
 * import_refused, while a single bad record becomes a broken row and reading goes on. Reading from
 * a path only puts the size and file-kind check in front of the same steps.
 */
#include "core/import/broker_file.h"

#include "core/import/broker_readers.h"
#include "core/import/field_forms.h"
#include "core/import/import_texts.h"
#include "core/import/named_fields.h"
#include "core/import/trade_rows_of_file.h"
#include "core/platform/small_file.h"

#include <algorithm>

namespace torumea {

namespace {

// A preamble (the account, the period, the date the file was made) is a few lines long.
constexpr std::size_t preamble_records = 100;

// The record may be longer than the header, so trailing commas on the header line do no harm; the
// header's own columns must stand first, in order and with the same text once trimmed.
bool begins_with(const csv_record& record, std::span<const std::string_view> header) {
    if (record.fields.size() < header.size()) return false;
    for (std::size_t i = 0; i < header.size(); ++i)
        if (trimmed_field(record.fields[i]) != header[i]) return false;
    return true;
}

// Why a record cannot be read at all, before its fields are looked at: none if it can.
row_reason record_fault(const csv_record& record, std::size_t columns) {
    // Quote faults are told before the field count, since a misplaced quote can swallow commas and
    // make the count wrong as well.
    if (record.unclosed_quote) return row_reason::unclosed_quote;
    if (record.stray_quote) return row_reason::stray_quote;
    // A trailing comma leaves empty fields beyond the header, which say nothing.
    const auto beyond = record.fields.begin() + std::min(columns, record.fields.size());
    // With 10 columns, a record of 12 fields passes if its last two are blank. One of 9 gives an
    // empty range here, thanks to the min, and fails on the count below.
    const bool extra = std::any_of(beyond, record.fields.end(), [](const std::string& field) {
        return !trimmed_field(field).empty();
    });
    if (record.fields.size() < columns || extra) return row_reason::field_count;
    return row_reason::none;
}

} // namespace

bool broker_file::any_broken() const {
    return std::any_of(rows.begin(), rows.end(),
                       [](const import_row& row) { return row.broken(); });
}

std::optional<found_header> find_header(std::span<const csv_record> records) {
    const std::size_t looked_at = std::min(records.size(), preamble_records);
    for (std::size_t i = 0; i < looked_at; ++i)
        for (const auto& layout : broker_layouts())
            if (begins_with(records[i], layout.header)) return found_header{layout.layout, i};
    return std::nullopt;
}

broker_file read_broker_file(std::string_view bytes) {
    decoded_text decoded = decode_file_bytes(bytes);
    const std::vector<csv_record> records = split_records(decoded.text);
    const auto header = find_header(records);
    if (!header) throw import_refused(file_refusal::unknown_layout);

    const csv_record& header_record = records[header->record];
    const header_names names(header_record);
    broker_file file{header->layout, decoded.encoding, header_record.line, {}};
    // The header's index is below records.size(), so this cannot wrap; a file that ends at its
    // header reserves 0 and yields no rows.
    file.rows.reserve(records.size() - header->record - 1);
    for (std::size_t i = header->record + 1; i < records.size(); ++i) {
        const csv_record& record = records[i];
        // The width is that of the file's own header record, not of the layout's header, which may
        // be shorter.
        const row_reason fault = record_fault(record, names.size());
        if (fault != row_reason::none) {
            file.rows.push_back(broken_import_row(record.line, fault));
            continue;
        }
        file.rows.push_back(read_record(header->layout, record.line, named_fields(names, record)));
    }
    return file;
}

broker_file read_broker_file_at(const std::filesystem::path& path) {
    const small_file read = read_small_file(path, max_import_bytes);
    switch (read.state) {
    case small_file::kind::regular:
        return read_broker_file(read.content);
    case small_file::kind::too_large:
        throw import_refused(file_refusal::too_large);
    default:
        throw import_refused(file_refusal::unreadable);
    }
}

} // namespace torumea
