// A journal of an older version, as the program of that version left it: its tables made by the
// steps up to it and its rows written straight into them.
#pragma once

#include "core/journal/journal_schema.h"
#include "core/journal/sqlite_db.h"
#include "core/record/journal_row.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace torumea::testing {

// Versions 2 to 4 take the same columns of a row (4 adds columns that may stay empty).
inline void make_old_journal(const std::filesystem::path& file, int version,
                             const std::vector<journal_row>& rows) {
    // Each row is stored with the figures it carries; nothing is worked out or checked against the
    // rows before it. The tables must exist before the insert is prepared, since SQLite resolves
    // their names at that point.
    sqlite_db db(file, true);
    // In this mode a committed change lies in the database file itself, not in a -wal file beside
    // it. SQLite cannot leave WAL inside a transaction, so the mode is set before anything else.
    db.execute("PRAGMA journal_mode = DELETE");
    run_schema_steps(db, 0, version);
    db.execute(("PRAGMA application_id = " + std::to_string(journal_application_id) +
                "; PRAGMA user_version = " + std::to_string(version))
                   .c_str());
    sqlite_statement insert(db, R"sql(
INSERT INTO entries (written_at, kind, trade_date, settle_date, code, name, order_kind, shares,
    unit_price, amount, commission, consumption_tax, transfer_tax, profit, position_cost, tax_sw,
    cash_before, cash_after, total_tax_after, undoes, split_to, split_from, ledger_text)
VALUES (?1, ?2, nullif(?3, ''), nullif(?4, ''), ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14,
    ?15, ?16, ?17, ?18, ?19, nullif(?20, 0), ?21, ?22, ?23))sql");
    // A missing date becomes the empty text, which nullif in the statement stores as NULL; a date
    // such as 31 March 2026 becomes 2026-03-31.
    const auto date = [](const std::optional<std::chrono::year_month_day>& d) {
        if (!d) return std::string();
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d->year()),
                      static_cast<unsigned>(d->month()), static_cast<unsigned>(d->day()));
        return std::string(text);
    };
    for (const journal_row& row : rows) {
        // One prepared statement serves all the rows. SQLite refuses to bind to a statement that
        // has been stepped and not reset.
        insert.reset();
        // Named variables keep the characters alive until insert.run(), as the views bound below
        // only point at them.
        const std::string trade = date(row.trade_date), settle = date(row.settle_date);
        insert.bind(1, row.written_at)
            .bind(2, static_cast<std::int64_t>(row.kind))
            .bind(3, std::string_view(trade))
            .bind(4, std::string_view(settle))
            .bind(5, std::string_view(row.code))
            .bind(6, std::string_view(row.name))
            .bind(7, static_cast<std::int64_t>(row.order_kind))
            .bind(8, row.shares)
            .bind(9, row.unit_price)
            .bind(10, row.amount)
            .bind(11, row.commission)
            .bind(12, row.consumption_tax)
            .bind(13, row.transfer_tax)
            .bind(14, row.profit)
            .bind(15, row.position_cost)
            .bind(16, static_cast<std::int64_t>(row.tax_sw))
            .bind(17, row.cash_before)
            .bind(18, row.cash_after)
            .bind(19, row.total_tax_after)
            .bind(20, row.undoes)
            .bind(21, row.split_to)
            .bind(22, row.split_from)
            .bind_blob(23, row.ledger_text);
        insert.run();
    }
    // If 130A is already there, its name stays and only the price is set to 1600.
    db.execute("INSERT INTO securities (code, name, todays_price) VALUES ('130A', 'ヴェルト', 1600)"
               " ON CONFLICT (code) DO UPDATE SET todays_price = excluded.todays_price");
    db.execute("INSERT INTO year_boxes (year, dividends) VALUES (2025, 20000)");
    // A journal of version 2 is left without a ledger_id.
    if (version >= 3) db.execute("INSERT INTO journal_facts (name, value) VALUES ('ledger_id', 7)");
}

} // namespace torumea::testing
