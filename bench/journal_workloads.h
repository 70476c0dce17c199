// Journals of a given size for the benchmarks: rows of buys of a few securities whose last
// row holds the ledger, so a start finds them agreeing.
#pragma once

#include "core/journal/journal.h"
#include "core/journal/ledger_rebuild.h"
#include "core/journal/sqlite_db.h"
#include "core/ledger/file_rw.h"
#include "core/ledger/ledger_paths.h"
#include "core/trades/trade.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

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

// A journal as years of trading write it: rows of buys and sales of 500 securities over ten
// years, about 270 a trading day, a sale settling two days after its trade, now and then a row
// typed a month late and an undo of the row before; each row with the ledger's text after it,
// kept as journal::append keeps it (whole, or rebuilt from the row before: ledger_rebuild.h).
// Written in one transaction straight into the table.
inline void fill_trading_journal(const std::filesystem::path& ledger, int rows) {
    using namespace std::chrono;
    global_ram ram{};
    static_cast<void>(file_read(ram, ledger));
    { journal created(journal_path(ledger), ledger); }
    sqlite_db db(journal_path(ledger), false);
    db.execute("BEGIN");
    sqlite_statement insert(db, R"sql(
INSERT INTO entries (written_at, kind, trade_date, settle_date, code, name, shares, unit_price,
    amount, commission, consumption_tax, transfer_tax, profit, position_cost, tax_sw,
    cash_before, cash_after, total_tax_after, undoes, ledger_text, ledger_rebuilt)
VALUES (?1, ?2, nullif(?3, ''), nullif(?4, ''), ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14,
    ?15, ?16, ?17, ?18, ?19, ?20, ?21))sql");
    // The ledger's text after the row before and the one before that (an undo's), and the
    // rows kept rebuilt since the last whole text.
    std::string before, before_that;
    int run = 0;
    const auto keep = [&](journal_row& row, std::string text) {
        row.ledger_text = text;
        const bool rebuilt =
            !before.empty() && run < ledger_rebuilt_run_limit && ledger_rebuilds(before, row);
        run = rebuilt ? run + 1 : 0;
        insert.bind_blob(20, rebuilt ? std::string_view() : std::string_view(text))
            .bind(21, static_cast<std::int64_t>(rebuilt));
        insert.run();
        before_that = std::move(before);
        before = std::move(text);
    };
    constexpr int securities = 500;
    std::mt19937 random(20261221);
    std::vector<std::int64_t> held(securities, 0);
    const sys_days first{year{2016} / 1 / 4};
    const auto date_text = [](sys_days day) {
        const year_month_day date{day};
        char out[16];
        std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(date.year()),
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
        return std::string(out);
    };
    std::int64_t cash = 100000000;
    ram.cash_hist[0] = static_cast<std::int32_t>(cash);
    std::size_t last_which = 0;
    std::int64_t last_change = 0;
    // The opening row first, then the trades.
    for (int i = 0; i < rows; ++i) {
        insert.reset();
        const std::int64_t seq = i + 1;
        if (i == 0 || i % 97 == 0) { // the opening, or an undo of the row before
            if (i > 0) held[last_which] -= last_change;
            insert.bind(1, std::int64_t{1700000000} + i)
                .bind(2, std::int64_t{i == 0 ? 0 : 8})
                .bind(3, std::string_view())
                .bind(4, std::string_view())
                .bind(5, std::string_view(""))
                .bind(6, std::string_view(""))
                .bind(7, std::int64_t{0})
                .bind(8, std::int64_t{0})
                .bind(9, std::int64_t{0})
                .bind(10, std::int64_t{0})
                .bind(11, std::int64_t{0})
                .bind(12, std::int64_t{0})
                .bind(13, std::int64_t{0})
                .bind(14, std::int64_t{0})
                .bind(15, std::int64_t{0})
                .bind(16, cash)
                .bind(17, cash)
                .bind(18, std::int64_t{ram.total_tax})
                .bind(19, i == 0 ? std::optional<std::int64_t>()
                                 : std::optional<std::int64_t>(seq - 1));
            journal_row row;
            row.kind = i == 0 ? journal_kind::opening : journal_kind::undo;
            std::string text = ledger_text(ram);
            if (i > 0) { // back to the ledger before the row undone
                ledger_from_text(ram, before_that);
                text = before_that;
                cash = ram.cash_hist[0];
            }
            row.cash_after = cash;
            row.total_tax_after = ram.total_tax;
            keep(row, std::move(text));
            continue;
        }
        sys_days day = first + days{static_cast<std::int64_t>(i) * 3650 / rows};
        if (random() % 100 == 0) day -= days{30};
        const auto which = static_cast<std::size_t>(random() % securities);
        const std::string code = std::to_string(1000 + which);
        const std::int64_t shares = 100 * (1 + static_cast<std::int64_t>(random() % 5));
        const std::int64_t price = 500 + static_cast<std::int64_t>(random() % 3000);
        const bool sale = held[which] >= shares * 2 && random() % 2 == 0;
        last_which = which;
        last_change = sale ? -shares : shares;
        held[which] += last_change;
        const std::int64_t amount = shares * price;
        const std::int64_t cost =
            sale ? amount - 5000 + static_cast<std::int64_t>(random() % 10000) : 0;
        const std::int64_t tax = sale && amount > cost ? (amount - cost) / 5 : 0;
        const std::int64_t cash_before = cash;
        cash += sale ? amount - 302 - tax : -(amount + 302);
        journal_row row;
        row.kind = sale ? journal_kind::sell : journal_kind::buy;
        row.unit_price = price;
        row.shares = shares;
        row.profit = sale ? amount - cost : 0;
        row.cash_after = cash;
        // The ledger as the trade's posting leaves it.
        if (sale)
            post_sell(ram, static_cast<std::int32_t>(cash), static_cast<std::int32_t>(tax),
                      static_cast<std::int32_t>(row.profit));
        else
            post_buy(ram, static_cast<std::int32_t>(cash), static_cast<std::int32_t>(price),
                     static_cast<std::int32_t>(shares));
        row.total_tax_after = ram.total_tax;
        const std::string trade = date_text(day), settle = date_text(day + days{2});
        insert.bind(1, std::int64_t{1700000000} + i)
            .bind(2, std::int64_t{sale ? 4 : 3})
            .bind(3, std::string_view(trade))
            .bind(4, std::string_view(settle))
            .bind(5, std::string_view(code))
            .bind(6, std::string_view("銘柄"))
            .bind(7, shares)
            .bind(8, price)
            .bind(9, amount)
            .bind(10, std::int64_t{275})
            .bind(11, std::int64_t{27})
            .bind(12, tax)
            .bind(13, sale ? amount - cost : std::int64_t{0})
            .bind(14, cost)
            .bind(15, static_cast<std::int64_t>(random() % 2))
            .bind(16, cash_before)
            .bind(17, cash)
            .bind(18, std::int64_t{ram.total_tax})
            .bind(19, std::optional<std::int64_t>());
        keep(row, ledger_text(ram));
    }
    db.execute("COMMIT");
}

// The trading journal's rows put in accounts, a security's in one: a withheld account (1) for
// most, a general one (2) for a fifth, and the new NISA's two 枠 (3, 4) for one in fifty each.
inline void put_in_accounts(const std::filesystem::path& ledger) {
    {
        journal book(journal_path(ledger));
        for (const account_kind kind : {account_kind::specified_withheld, account_kind::general,
                                        account_kind::nisa_growth, account_kind::nisa_tsumitate}) {
            account a;
            a.name = "口座";
            a.kind = kind;
            book.add_account(a);
        }
    }
    sqlite_db db(journal_path(ledger), false);
    db.execute("UPDATE entries SET account = CASE WHEN code = '' THEN NULL "
               "WHEN CAST(code AS INTEGER) % 50 = 0 THEN 3 WHEN CAST(code AS INTEGER) % 50 = 1 "
               "THEN 4 WHEN CAST(code AS INTEGER) % 5 = 2 THEN 2 ELSE 1 END");
    journal(journal_path(ledger)).forget_kept_holdings();
}

// A folder with a ledger and a trading journal of `rows` rows, filled once a process and removed
// at its end.
inline std::filesystem::path trading_journal_folder(int rows, bool in_accounts = false) {
    namespace fs = std::filesystem;
    struct folders {
        std::map<int, fs::path> made;
        ~folders() {
            for (const auto& [rows, folder] : made) fs::remove_all(folder);
        }
    };
    static folders kept;
    const int key = in_accounts ? -rows : rows;
    if (const auto found = kept.made.find(key); found != kept.made.end()) return found->second;
    const fs::path folder = fs::temp_directory_path() /
                            ("torumea-bench-trading-" + std::to_string(rows) +
                             (in_accounts ? "-accounts-" : "-") + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    file_write(default_ram(), folder / "k_cash.dat");
    fill_trading_journal(folder / "k_cash.dat", rows);
    if (in_accounts) put_in_accounts(folder / "k_cash.dat");
    kept.made[key] = folder;
    return folder;
}

} // namespace torumea::bench
