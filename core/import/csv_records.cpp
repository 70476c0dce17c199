/*
 * Splits text into CSV records in one forward pass, with `at` as the only cursor and `line`
 * counting line ends, also those inside quotes. Malformed quoting does not stop the pass: it is
 * flagged on the record, whose text is kept, and the caller decides what to do with it.
 */
#include "core/import/csv_records.h"

namespace torumea {

namespace {

// A line holding only an empty pair of quotes is blank too; one holding spaces is not. The quote
// flags are checked so that a lone opening quote at the end of the text is still reported.
bool is_blank(const csv_record& record) {
    return record.fields.size() == 1 && record.fields[0].empty() && !record.unclosed_quote &&
           !record.stray_quote;
}

} // namespace

std::vector<csv_record> split_records(std::string_view text) {
    std::vector<csv_record> records;
    std::size_t at = 0;
    std::size_t line = 1;
    // Steps past a line end at `at`, if there is one, counting it.
    const auto line_end = [&]() {
        // Moves both `at` and `line`, taking CR LF as one line end; every step over a line break
        // has to go through here for the line numbers to stay right.
        if (at >= text.size()) return false;
        if (text[at] == '\r') {
            ++at;
            if (at < text.size() && text[at] == '\n') ++at;
        } else if (text[at] == '\n') {
            ++at;
        } else {
            return false;
        }
        ++line;
        return true;
    };
    while (at < text.size()) {
        csv_record record;
        record.line = line;
        for (;;) { // one field a round
            std::string field;
            if (at < text.size() && text[at] == '"') {
                ++at;
                for (;;) {
                    if (at >= text.size()) {
                        record.unclosed_quote = true;
                        break;
                    }
                    const char c = text[at];
                    if (c == '"') {
                        // A doubled quote stands for one and the field goes on: "a""b" in quotes
                        // reads as a"b.
                        if (at + 1 < text.size() && text[at + 1] == '"') {
                            field += '"';
                            at += 2;
                            continue;
                        }
                        ++at;
                        break;
                    }
                    // The break is kept in the field as the file wrote it, CR LF included.
                    if (c == '\r' || c == '\n') {
                        const std::size_t before = at;
                        line_end();
                        field.append(text.substr(before, at - before));
                        continue;
                    }
                    field += c;
                    ++at;
                }
                // Anything up to the next comma or line end does not belong after the quote.
                while (at < text.size() && text[at] != ',' && text[at] != '\r' &&
                       text[at] != '\n') {
                    record.stray_quote = true;
                    field += text[at++];
                }
            } else {
                const std::size_t start = at;
                while (at < text.size() && text[at] != ',' && text[at] != '\r' &&
                       text[at] != '\n') {
                    if (text[at] == '"') record.stray_quote = true;
                    ++at;
                }
                field.assign(text.substr(start, at - start));
            }
            record.fields.push_back(std::move(field));
            // After a comma another field is due even at the end of the text, so "a," gives two
            // fields, the second empty.
            if (at < text.size() && text[at] == ',') {
                ++at;
                continue;
            }
            line_end();
            break;
        }
        if (!is_blank(record)) records.push_back(std::move(record));
    }
    return records;
}

} // namespace torumea
