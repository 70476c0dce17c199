// The journal's narrow reads for a trade in an account against the same rules over every row:
// journals of buys, sales, transfers in and out of the NISA, splits, undos and redos,
// corrections and deletions, imports as steps, rows typed late, December's sales settling in
// January and dates as other programs wrote them, in several accounts.
#include "core/journal/account_reads.h"

#include "core/journal/correction_reads.h"
#include "core/journal/sqlite_db.h"
#include "core/numbers/numbers.h"
#include "core/trades/correction.h"
#include "tests/core/journal_rows.h"
#include "tests/core/ledger_folder.h"

#include <gtest/gtest.h>

#include <random>

namespace torumea {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// A withheld account, one without withholding, a general one, the two NISA 枠 and a closed
// withheld one: ids 1 to 6.
void add_accounts(journal& book) {
    for (const account_kind kind :
         {account_kind::specified_withheld, account_kind::specified, account_kind::general,
          account_kind::nisa_growth, account_kind::nisa_tsumitate,
          account_kind::specified_withheld}) {
        account a;
        a.name = "口座";
        a.kind = kind;
        book.add_account(a);
    }
    book.close_account(6);
}

std::string text_of(sys_days day) {
    const year_month_day date{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// Rows written straight into the table in one transaction, steps and reversals with them.
class trading {
public:
    trading(const fs::path& file, unsigned seed) : db_(file, false), random_(seed) {}

    void write(int count) {
        db_.execute("BEGIN");
        for (int i = 0; i < count; ++i) write_one();
        db_.execute("COMMIT");
    }

private:
    struct written {
        std::int64_t seq = 0, step = 0;
        bool undo = false, correctable = false;
    };

    std::int64_t insert(journal_kind kind, const std::string& trade, const std::string& settle,
                        const std::string& code, std::int64_t account, std::int64_t to_account,
                        std::int64_t shares, std::int64_t price, std::int64_t step,
                        std::int64_t target) {
        sqlite_statement s(db_, R"sql(
INSERT INTO entries (written_at, kind, trade_date, settle_date, code, shares, unit_price, amount,
    commission, consumption_tax, position_cost, split_to, split_from, ledger_text, account,
    to_account, undoes, step, reverses)
VALUES (1, ?1, nullif(?2, ''), nullif(?3, ''), ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, '',
    nullif(?13, 0), nullif(?14, 0), ?15, nullif(?16, 0), ?17))sql");
        const bool split = kind == journal_kind::split;
        s.bind(1, static_cast<std::int64_t>(kind))
            .bind(2, std::string_view(trade))
            .bind(3, std::string_view(settle))
            .bind(4, std::string_view(code))
            .bind(5, shares)
            .bind(6, price)
            .bind(7, shares * price)
            .bind(8, std::int64_t{275})
            .bind(9, std::int64_t{27})
            .bind(10, shares * price - 20000 + static_cast<std::int64_t>(random_() % 40000))
            .bind(11, split ? static_cast<std::int64_t>(1 + random_() % 2) : 0)
            .bind(12, split ? static_cast<std::int64_t>(1 + random_() % 2) : 0)
            .bind(13, account)
            .bind(14, to_account)
            .bind(15, kind == journal_kind::undo ? std::optional(target) : std::nullopt)
            .bind(16, step)
            .bind(17, kind == journal_kind::reversal ? std::optional(target) : std::nullopt)
            .run();
        const std::int64_t seq = db_.last_insert_rowid();
        rows_.push_back({seq, step != 0 ? step : seq, kind == journal_kind::undo,
                         is_trade(kind) || moves_cash(kind)});
        return seq;
    }

    // A buy, a sale, a transfer or a split, in the step given (0: its own).
    void posting(std::int64_t step) {
        day_ += days{random_() % 4 == 0 ? 1 : 0};
        const unsigned roll = random_() % 100;
        sys_days date = day_;
        if (roll < 8) date -= days{10 + random_() % 200}; // typed late
        std::string trade = text_of(date);
        std::string settle = text_of(date + days{2 + random_() % 4});
        if (roll >= 8 && roll < 11) settle.clear();
        if (roll == 11) settle = text_of(date + days{120}); // settled months after
        if (roll == 12) trade.clear();
        if (roll == 13) { // as another program wrote it: a date all the same
            const year_month_day d{date + days{2}};
            settle = std::to_string(static_cast<int>(d.year())) + "-" +
                     std::to_string(static_cast<unsigned>(d.month())) + "-" +
                     std::to_string(static_cast<unsigned>(d.day()));
        }
        const std::string code = std::to_string(1300 + random_() % 6);
        const std::int64_t account = 1 + static_cast<std::int64_t>(random_() % 6);
        const std::int64_t shares = 100 * (1 + static_cast<std::int64_t>(random_() % 3));
        const std::int64_t price = 800 + static_cast<std::int64_t>(random_() % 2000);
        if (roll >= 14 && roll < 20) {
            std::int64_t to = 1 + static_cast<std::int64_t>(random_() % 6);
            if (to == account) to = 4; // into the NISA, or out of it
            insert(journal_kind::transfer, trade, settle, code, account, to, shares, 0, step, 0);
        } else if (roll >= 20 && roll < 23) {
            insert(journal_kind::split, trade, "", code, 0, 0, 0, 0, step, 0);
        } else {
            insert(random_() % 5 < 3 ? journal_kind::buy : journal_kind::sell, trade, settle, code,
                   account, 0, shares, price, step, 0);
        }
    }

    void write_one() {
        const unsigned roll = random_() % 100;
        if (roll < 5 && !rows_.empty()) { // an undo of a step, or a redo of an undo
            const written& target = rows_[random_() % rows_.size()];
            insert(journal_kind::undo, "", "", "", 0, 0, 0, 0, 0, target.step);
        } else if (roll < 9 && !rows_.empty()) { // a correction, or a deletion
            const written target = rows_[random_() % rows_.size()];
            if (!target.correctable) return;
            const std::int64_t step =
                insert(journal_kind::reversal, "", "", "", 0, 0, 0, 0, 0, target.seq);
            if (random_() % 2 == 0) posting(step);
        } else if (roll < 11) { // an import: one step of several rows
            posting(0);
            const std::int64_t step = rows_.back().seq;
            for (int i = 0; i < 4; ++i) posting(step);
        } else {
            posting(0);
        }
    }

    sqlite_db db_;
    std::mt19937 random_;
    sys_days day_{year{2023} / 11 / 1};
    std::vector<written> rows_;
};

void expect_same(const std::optional<account_context>& narrow,
                 const std::optional<account_context>& full) {
    ASSERT_EQ(narrow.has_value(), full.has_value());
    if (!full) return;
    EXPECT_EQ(narrow->kind, full->kind);
    EXPECT_EQ(narrow->closed, full->closed);
    EXPECT_EQ(narrow->year_to_date_net, full->year_to_date_net);
    EXPECT_EQ(narrow->room.growth_used, full->room.growth_used);
    EXPECT_EQ(narrow->room.tsumitate_used, full->room.tsumitate_used);
    EXPECT_EQ(narrow->room.lifetime_used, full->room.lifetime_used);
    EXPECT_EQ(narrow->room.growth_lifetime_used, full->room.growth_lifetime_used);
    EXPECT_EQ(narrow->room.growth_left, full->room.growth_left);
    EXPECT_EQ(narrow->room.tsumitate_left, full->room.tsumitate_left);
    EXPECT_EQ(narrow->room.freed_next_year, full->room.freed_next_year);
}

void expect_same(const std::vector<nisa_event>& narrow, const std::vector<nisa_event>& full) {
    ASSERT_EQ(narrow.size(), full.size());
    for (std::size_t i = 0; i < full.size(); ++i) {
        EXPECT_EQ(narrow[i].date, full[i].date);
        EXPECT_EQ(narrow[i].growth, full[i].growth);
        EXPECT_EQ(narrow[i].sale, full[i].sale);
        EXPECT_EQ(narrow[i].book_value, full[i].book_value);
    }
}

// What a read gives, or empty when it threw calc_error (figures beyond 64 bits), as both must.
template <class Read> auto outcome(Read read) -> std::optional<decltype(read())> {
    try {
        return read();
    } catch (const calc_error&) {
        return std::nullopt;
    }
}

void expect_same(const std::optional<std::optional<account_context>>& narrow,
                 const std::optional<std::optional<account_context>>& full) {
    ASSERT_EQ(narrow.has_value(), full.has_value());
    if (full) expect_same(*narrow, *full);
}

class AccountReads : public ::testing::Test {
protected:
    void SetUp() override { folder = testing::fresh_folder("account-reads"); }
    void TearDown() override { fs::remove_all(folder); }
    fs::path file() const { return folder / "k_journal.db"; }
    // A journal of its own for the next case, once the last is closed (Windows keeps an open
    // file), its side files gone with it.
    void start_again() const {
        fs::remove_all(folder);
        fs::create_directory(folder);
    }
    fs::path folder;
};

// The sale's settlement dates asked about: early January (December's sales settling then),
// within the year, its end; and account 0 and one the journal lacks.
TEST_F(AccountReads, AreWhatEveryRowGivesAsTheJournalGrows) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        {
            journal made(file());
            add_accounts(made);
        }
        {
            trading rows(file(), seed);
            for (int batch = 0; batch < 3; ++batch) {
                rows.write(250);
                journal book(file());
                const std::vector<journal_row> every = book.rows_without_ledgers();
                const std::vector<account> accounts = book.accounts();
                expect_same(nisa_events_in(book, accounts), nisa_events_of(every, accounts));
                for (const year_month_day settle :
                     {year{2024} / 1 / 4, year{2024} / 1 / 9, year{2024} / 7 / 1,
                      year{2024} / 12 / 31, year{2025} / 1 / 6, year{2025} / 3 / 3,
                      year{2023} / 12 / 29}) {
                    const year_month_day trade{sys_days{settle} - days{2}};
                    for (std::int64_t id = 0; id <= 7; ++id) {
                        SCOPED_TRACE(id);
                        expect_same(
                            outcome([&] { return account_context_in(book, id, trade, settle); }),
                            outcome([&] {
                                return account_context_of(every, accounts, id, trade, settle);
                            }));
                    }
                }
                // A correction's trade: as if the posting it replaces were not there.
                for (const journal_row& left : every) {
                    if (!is_trade(left.kind) || left.seq % 7 != 0) continue;
                    SCOPED_TRACE(left.seq);
                    std::vector<journal_row> without = every;
                    std::erase_if(without,
                                  [&](const journal_row& row) { return row.seq == left.seq; });
                    const year_month_day settle = year{2024} / 12 / 30;
                    for (const std::int64_t id : {1, 4, 5})
                        expect_same(
                            account_context_in(book, id, year{2024} / 12 / 26, settle, left.seq),
                            account_context_of(without, accounts, id, year{2024} / 12 / 26,
                                               settle));
                }
            }
        }
        start_again();
    }
}

// Securities of many rows are read together in one pass over the table, not through their
// index: the same rows, the same contexts.
TEST_F(AccountReads, AreTheSameReadInOnePass) {
    {
        journal made(file());
        add_accounts(made);
    }
    trading(file(), 5).write(30000);
    journal book(file());
    const std::vector<journal_row> every = book.rows_without_ledgers();
    const std::vector<account> accounts = book.accounts();
    for (const std::int64_t id : {1, 4, 6}) {
        SCOPED_TRACE(id);
        for (const year_month_day settle : {year{2024} / 1 / 5, year{2030} / 6 / 3})
            expect_same(
                outcome([&] { return account_context_in(book, id, settle, settle); }),
                outcome([&] { return account_context_of(every, accounts, id, settle, settle); }));
    }
    std::vector<std::int64_t> expected, read;
    for (const journal_row& row : in_effect(every))
        if (!row.code.empty()) expected.push_back(row.seq);
    for (const journal_row& row :
         book.rows_of_codes({"1300", "1301", "1302", "1303", "1304", "1305"}))
        read.push_back(row.seq);
    EXPECT_EQ(read, expected);
}

// A sale counts in the year it settles, whatever its trade date, and by its trade date when its
// settlement date does not read; dates written by hand or by other programs read as ever.
TEST_F(AccountReads, ASaleCountsByTheDateItSettles) {
    const struct {
        const char *trade, *settle;
    } cases[] = {
        {"2024-12-27", "2025-01-06"},
        {"2024-12-27", "2025-1-6"},
        {"2024-10-01", "2025-01-06"},
        {"", "2025-01-06"},
        {"2025-01-06", ""},
        {"2025-01-06", "soon"},
        {"2025-1-6", "2025-02-30"},
        {" 2025-01-06", "2025-01-0"},
        {"2025-01-07", "2024-12-30"},
        {"2026-01-05", "2025-01-06"},
        {"2024-12-27", " 2025-01-06"},
        {"2024-12-27", "02025-1-6"},
        {"02025-01-06", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.trade) + " " + c.settle);
        {
            journal made(file());
            add_accounts(made);
            sqlite_db db(file(), false);
            db.execute("INSERT INTO entries (written_at, kind, trade_date, code, shares, amount, "
                       "ledger_text, account) VALUES (1, 3, '2024-06-03', '9001', 100, 100000, "
                       "'', 1)");
            sqlite_statement sale(db, "INSERT INTO entries (written_at, kind, trade_date, "
                                      "settle_date, code, shares, amount, ledger_text, account) "
                                      "VALUES (1, 4, nullif(?1, ''), nullif(?2, ''), '9001', 100, "
                                      "130000, '', 1)");
            sale.bind(1, std::string_view(c.trade)).bind(2, std::string_view(c.settle)).run();
        }
        {
            journal book(file());
            for (const year_month_day settle : {year{2025} / 1 / 31, year{2024} / 12 / 31}) {
                const std::optional<account_context> full = account_context_of(
                    book.rows_without_ledgers(), book.accounts(), 1, settle, settle);
                expect_same(account_context_in(book, 1, settle, settle), full);
            }
        }
        start_again();
    }
}

// A correction's plan, or a deletion's, from the rows it reads is the plan from every row: of
// postings of every kind, corrections' new postings among them, undone or not.
TEST_F(AccountReads, ACorrectionsRowsGiveItsPlan) {
    {
        journal made(file());
        add_accounts(made);
    }
    trading(file(), 11).write(700);
    const journal book(file());
    const std::vector<journal_row> every = book.rows_without_ledgers();
    global_ram now = default_ram();
    now.cash_hist[0] = 900000000;
    int planned = 0;
    for (const journal_row& target : every) {
        if (target.seq % 3 != 0) continue;
        journal_row changed = target;
        changed.shares += 100;
        changed.amount = changed.shares * changed.unit_price;
        changed.code = target.seq % 2 == 0 ? target.code : "1301";
        for (const std::optional<journal_row>& corrected :
             {std::optional<journal_row>(), std::optional<journal_row>(changed)}) {
            SCOPED_TRACE(target.seq);
            const correction_result full = work_out_correction(every, now, target.seq, corrected);
            const correction_result narrow = work_out_correction(
                correction_rows(book, target.seq, corrected), now, target.seq, corrected);
            EXPECT_EQ(narrow.refusal, full.refusal);
            EXPECT_EQ(narrow.fault_seq, full.fault_seq);
            EXPECT_EQ(narrow.fault_date, full.fault_date);
            ASSERT_EQ(narrow.plan.has_value(), full.plan.has_value());
            if (!full.plan) continue;
            ++planned;
            EXPECT_TRUE(narrow.plan->after == full.plan->after);
            ASSERT_EQ(narrow.plan->rows.size(), full.plan->rows.size());
            for (std::size_t i = 0; i < full.plan->rows.size(); ++i)
                testing::expect_same(narrow.plan->rows[i], full.plan->rows[i]);
        }
    }
    EXPECT_GT(planned, 50);
}

// A correction's new posting corrected again stands where the first posting stood: the rows
// since then move with it.
TEST_F(AccountReads, ACorrectedCorrectionReadsFromTheFirstPostingsPlace) {
    {
        journal made(file());
        add_accounts(made);
        sqlite_db db(file(), false);
        db.execute(R"sql(
INSERT INTO entries (seq, written_at, kind, trade_date, code, shares, unit_price, amount,
    cash_before, cash_after, ledger_text, step, reverses) VALUES
    (1, 1, 1, '2024-06-03', '', 0, 0, 0, 0, 5000000, '', NULL, NULL),
    (2, 1, 3, '2024-06-04', '1301', 100, 1000, 100000, 5000000, 4900000, '', NULL, NULL),
    (3, 1, 1, '2024-06-05', '', 0, 0, 0, 4900000, 5900000, '', NULL, NULL),
    (4, 1, 12, NULL, '', 0, 0, 0, 5900000, 5800000, '', NULL, 2),
    (5, 1, 3, '2024-06-04', '1301', 200, 1000, 200000, 5000000, 4800000, '', 4, NULL))sql");
    }
    const journal book(file());
    global_ram now = default_ram();
    now.cash_hist[0] = 5800000;
    journal_row corrected = book.rows_without_ledgers()[4];
    corrected.shares = 300;
    corrected.amount = 300000;
    corrected.cash_after = 4700000;
    for (const std::optional<journal_row>& as :
         {std::optional<journal_row>(corrected), std::optional<journal_row>()}) {
        const correction_result full = work_out_correction(book.rows_without_ledgers(), now, 5, as);
        const correction_result narrow =
            work_out_correction(correction_rows(book, 5, as), now, 5, as);
        ASSERT_TRUE(full.plan.has_value());
        ASSERT_TRUE(narrow.plan.has_value());
        EXPECT_TRUE(narrow.plan->after == full.plan->after);
    }
}

// A security's rows in effect are every row's in effect of that security, in seq order.
TEST_F(AccountReads, ASecuritysRowsAreThoseInEffect) {
    {
        journal made(file());
        add_accounts(made);
    }
    trading(file(), 9).write(600);
    const journal book(file());
    const std::vector<journal_row> kept = in_effect(book.rows_without_ledgers());
    const std::vector<std::string> codes{"1302", "1300", "1302", "9999"};
    std::vector<std::int64_t> expected;
    for (const journal_row& row : kept)
        if (row.code == "1300" || row.code == "1302") expected.push_back(row.seq);
    std::vector<std::int64_t> read;
    for (const journal_row& row : book.rows_of_codes(codes)) read.push_back(row.seq);
    EXPECT_EQ(read, expected);
    EXPECT_FALSE(expected.empty());
}

} // namespace
} // namespace torumea
