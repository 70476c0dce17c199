// Journals of a given size for the benchmarks: rows of buys of a few securities whose last
// row holds the ledger, so a start finds them agreeing.
#pragma once

#include "core/journal/journal.h"
#include "core/journal/sqlite_db.h"
#include "core/ledger/file_rw.h"
#include "core/ledger/ledger_paths.h"

#include <filesystem>
#include <string>

namespace torumea::bench {

// rows rows beside the ledger, which must exist; written in one transaction, as fast as that.
inline void fill_journal(const std::filesystem::path& ledger, int rows) {
    global_ram ram{};
    static_cast<void>(file_read(ram, ledger));
    const std::string text = ledger_text(ram);
    { journal created(journal_path(ledger), ledger); }
    sqlite_db db(journal_path(ledger), false);
    db.execute("BEGIN");
    sqlite_statement insert(db, R"sql(
INSERT INTO entries (written_at, kind, trade_date, settle_date, code, name, shares, unit_price,
    amount, commission, consumption_tax, cash_before, cash_after, ledger_text)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, 100, ?7, ?8, 500, 50, ?9, ?10, ?11))sql");
    static const char* const codes[] = {"7203", "6758", "9984", "130A", "8306"};
    for (int i = 0; i < rows; ++i) {
        const std::string date =
            std::to_string(2016 + i * 10 / rows) + "-06-1" + std::to_string(i % 10);
        insert.reset();
        insert.bind(1, std::int64_t{1700000000} + i)
            .bind(2, std::int64_t{i == 0 ? 0 : 3})
            .bind(3, std::string_view(date))
            .bind(4, std::string_view(date))
            .bind(5, std::string_view(codes[i % 5]))
            .bind(6, std::string_view("銘柄"))
            .bind(7, std::int64_t{1000 + i % 977})
            .bind(8, std::int64_t{100} * (1000 + i % 977))
            .bind(9, std::int64_t{i})
            .bind(10, std::int64_t{i + 1})
            .bind_blob(11, text);
        insert.run();
    }
    db.execute("COMMIT");
}

} // namespace torumea::bench
