#include "core/journal/ledger_rebuild.h"

#include "core/import/import_plan.h"
#include "core/journal/journal.h"
#include "core/journal/journal_schema.h"
#include "core/journal/sqlite_db.h"
#include "core/ledger/file_rw.h"
#include "core/session/journal_sync.h"
#include "core/trades/correction.h"
#include "core/trades/posting.h"
#include "core/trades/trade.h"
#include "core/trades/trade_command.h"
#include "tests/core/ledger_folder.h"
#include "tests/core/old_journal.h"

#include <gtest/gtest.h>

#include <random>

namespace torumea {
namespace {

using namespace std::chrono;

// Postings as the program writes them, and each row's ledger text as it was before the journal
// kept it: every way of reading a row's text back must give these bytes.
class LedgerRebuild : public testing::ledger_folder_test {
protected:
    std::filesystem::path file() const { return folder / "k_journal.db"; }

    void post(journal& book, journal_row what, const global_ram& after) {
        journal_row row = complete_row(std::move(what), now, after);
        book.append(row);
        texts.push_back(row.ledger_text);
        now = after;
    }

    band_facts band(std::mt19937& random) const {
        static const char* const codes[] = {"7203", "6758", "130A"};
        const sys_days day = sys_days{year{2025} / 4 / 1} + days{texts.size()};
        return {codes[random() % 3], "銘柄", year_month_day{day}, year_month_day{day + days{2}}, 0};
    }

    band_facts band_of(unsigned day) const {
        const year_month_day date = year{2025} / 6 / day;
        return {"7203", "", date, date, 0};
    }

    // A row of ordinary postings of every kind the ledger knows, undos and settings among them.
    void post_ordinary(journal& book, int rows, std::uint32_t seed) {
        std::mt19937 random(seed);
        while (static_cast<int>(texts.size()) < rows) {
            const std::int32_t cash = now.cash_hist[0];
            const auto price = static_cast<std::int32_t>(500 + random() % 3000);
            const auto count = static_cast<std::int32_t>(100 * (1 + random() % 5));
            const order_kind kind = random() % 2 ? order_kind::market : order_kind::limit;
            switch (random() % 16) {
            case 0:
            case 1:
            case 2:
            case 3: {
                const auto made =
                    trade_posting_of(now, buy_command{cash, price, count, kind, band(random)});
                if (made) post(book, made->row, made->after);
                break;
            }
            case 4:
            case 5:
            case 6:
            case 7: {
                const buy_figures position = eval_buy(now, price, count, order_flag(kind));
                const auto sold = static_cast<std::int32_t>(price + random() % 400) - 200;
                const auto made = trade_posting_of(
                    now, sale_command{cash, position, count, sold, kind, band(random)});
                if (made) post(book, made->row, made->after);
                break;
            }
            case 8:
            case 9: {
                const bool in = random() % 2 == 0;
                const auto made = trade_posting_of(
                    now,
                    cash_command{in ? cash_direction::deposit : cash_direction::withdrawal, cash,
                                 static_cast<std::int32_t>(random() % 500000), band(random)});
                if (made) post(book, made->row, made->after);
                break;
            }
            case 10: { // a settings change: the tax mode, a rate, the flat table
                global_ram after = now;
                after.tax_sw = after.tax_sw == 0 ? 1 : 0;
                after.nari_ritu = static_cast<float>(random() % 100) / 100.0F;
                after.fix_fee[random() % flat_rows] = static_cast<std::int32_t>(random() % 2000);
                if (random() % 3 == 0) {
                    after.tax_p = 20;
                    after.tax_p_milli = 20315;
                }
                post(book, change_of(journal_kind::settings), after);
                break;
            }
            case 11: {
                global_ram after = now;
                clear_totals(after);
                post(book, change_of(journal_kind::clear), after);
                break;
            }
            case 12: {
                journal_row split = change_of(journal_kind::split);
                split.code = "7203";
                split.split_from = 1;
                split.split_to = 2;
                post(book, split, now);
                break;
            }
            case 13: {
                journal_row transfer = change_of(journal_kind::transfer);
                transfer.code = "6758";
                transfer.shares = 100;
                post(book, transfer, now);
                break;
            }
            case 14: { // the kinds of the accounts wave not reviewed for rebuilding
                journal_row dividend = change_of(journal_kind::dividend);
                dividend.code = "7203";
                global_ram after = now;
                push_history(after.cash_hist, cash + 1000);
                post(book, dividend, after);
                break;
            }
            default: { // one undo or a few in a row
                for (std::uint32_t n = random() % 3; n < 3; ++n) {
                    const std::optional<undo_change> undo = next_undo_change(book, now);
                    if (!undo) break;
                    post(book, undo->row, undo->after);
                }
            }
            }
        }
    }

    // Every way a row's text is read gives the text written.
    void expect_texts_read_back(const journal& book) const {
        const std::vector<journal_row> rows = book.rows();
        ASSERT_EQ(rows.size(), texts.size());
        for (std::size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(rows[i].ledger_text, texts[i]) << i;
        const std::vector<journal_row> newest = book.last_rows(static_cast<int>(texts.size()));
        for (std::size_t i = 0; i < newest.size(); ++i)
            ASSERT_EQ(newest[i].ledger_text, texts[texts.size() - 1 - i]) << i;
        for (std::size_t i = 0; i < texts.size(); i += 7) {
            std::int64_t expected = static_cast<std::int64_t>(i) + 1;
            for (std::size_t j = i; j < texts.size(); ++j)
                if (texts[j] == texts[i]) expected = static_cast<std::int64_t>(j) + 1;
            ASSERT_EQ(book.newest_row_with_ledger(texts[i], static_cast<std::int64_t>(i) + 1),
                      expected)
                << i;
        }
        if (const std::optional<undo_step> step = book.next_undo()) {
            EXPECT_EQ(step->target.ledger_text,
                      texts[static_cast<std::size_t>(step->target.seq - 1)]);
            EXPECT_EQ(step->back_to.ledger_text,
                      texts[static_cast<std::size_t>(step->back_to.seq - 1)]);
        }
    }

    std::int64_t rows_kept_rebuilt(const char* where = "1") const {
        sqlite_db db(file(), false);
        return db.integer(
            (std::string("SELECT count(*) FROM entries WHERE ledger_rebuilt <> 0 AND ") + where)
                .c_str());
    }

    global_ram now = default_ram();
    std::vector<std::string> texts;
};

TEST_F(LedgerRebuild, EveryTextReadsBackAsWritten) {
    {
        journal book(file());
        journal_row opening = change_of(journal_kind::opening);
        post(book, opening, now);
        post_ordinary(book, 300, 20261221);
        expect_texts_read_back(book);
    }
    // Most rows keep no text of their own; whole texts where the rows cannot rebuild them.
    EXPECT_GT(rows_kept_rebuilt(), 150);
    // Sales under the ledger's own tax return too, whose profit adds up in the ledger.
    EXPECT_GT(rows_kept_rebuilt("kind = 4 AND tax_sw <> 0"), 10);
    EXPECT_EQ(rows_kept_rebuilt("kind IN (0, 6, 7, 8, 11, 12)"), 0);
    EXPECT_EQ(rows_kept_rebuilt("length(ledger_text) > 0"), 0);
    // Opened again, without what the last append knew, and written on.
    journal book(file());
    expect_texts_read_back(book);
    post_ordinary(book, 600, 7);
    expect_texts_read_back(book);
    // Undo all the way back reads every text it returns to.
    while (const std::optional<undo_change> undo = next_undo_change(book, now)) {
        ASSERT_EQ(ledger_text(undo->after),
                  texts[static_cast<std::size_t>(undo->step.back_to.seq - 1)]);
        post(book, undo->row, undo->after);
    }
    expect_texts_read_back(book);
}

// Steps of several rows (a correction's reversal and new posting, a deletion, a whole import)
// are checked row by row against the row before; undo and redo of them read the texts written.
TEST_F(LedgerRebuild, StepsUndoneAndRedoneReadBackAsWritten) {
    journal book(file());
    post(book, change_of(journal_kind::opening), now);
    const auto deposit = [&](std::int32_t cash) {
        const auto made = trade_posting_of(
            now, cash_command{cash_direction::deposit, now.cash_hist[0], cash, band_of(2)});
        ASSERT_TRUE(made);
        post(book, made->row, made->after);
    };
    const auto write_step = [&](std::vector<journal_row>& rows, const global_ram& after) {
        book.append_step(rows);
        for (const journal_row& row : rows) texts.push_back(row.ledger_text);
        now = after;
    };
    deposit(1000000);
    const auto bought = trade_posting_of(
        now, buy_command{now.cash_hist[0], 1500, 100, order_kind::market, band_of(3)});
    ASSERT_TRUE(bought);
    post(book, bought->row, bought->after);
    const std::int64_t buy_seq = static_cast<std::int64_t>(texts.size());
    deposit(50000);
    const std::int64_t deposit_seq = static_cast<std::int64_t>(texts.size());
    deposit(1000);

    // The buy corrected to 150 shares, from the balance it started from.
    const auto fixed =
        trade_posting_of(now, buy_command{static_cast<std::int32_t>(bought->row.cash_before), 1500,
                                          150, order_kind::market, band_of(3)});
    ASSERT_TRUE(fixed);
    correction_result corrected = work_out_correction(book.rows_without_ledgers(), now, buy_seq,
                                                      complete_row(fixed->row, now, fixed->after));
    ASSERT_TRUE(corrected.plan);
    ASSERT_EQ(corrected.plan->rows.size(), 2u);
    write_step(corrected.plan->rows, corrected.plan->after);
    deposit(2000);
    correction_result deleted =
        work_out_correction(book.rows_without_ledgers(), now, deposit_seq, std::nullopt);
    ASSERT_TRUE(deleted.plan);
    write_step(deleted.plan->rows, deleted.plan->after);
    deposit(3000);

    // A broker's file imported whole as one step, and postings after it.
    account sbi;
    sbi.name = "SBI証券 特定";
    sbi.broker = "SBI証券";
    const std::int64_t id = book.add_account(sbi);
    const broker_file broker = read_broker_file(
        "約定日,銘柄,銘柄コード,市場,取引,期限,預り,課税,約定数量,約定単価,手数料/諸経費等,"
        "税額,受渡日,受渡金額/決済損益\r\n"
        "2024/12/03,トヨタ自動車,7203,東証,株式現物売,当日,特定,源泉,100,2700,--,--,"
        "2024/12/05,269000\r\n"
        "2024/12/02,トヨタ自動車,7203,東証,株式現物買,当日,特定,源泉,200,2650,--,--,"
        "2024/12/04,531000\r\n");
    mark_accounts accounts;
    for (const import_row* row : marks_to_map(broker)) accounts[mark_key(*row)] = id;
    import_plan imported = plan_import(broker, book.rows_without_ledgers(), now, accounts);
    ASSERT_EQ(imported.rows.size(), 2u) << imported.refusal;
    write_step(imported.rows, imported.after);
    deposit(4000);
    deposit(5000);
    expect_texts_read_back(book);
    EXPECT_EQ(rows_kept_rebuilt("kind = 12"), 0);
    EXPECT_GT(rows_kept_rebuilt(), 2);

    // Undone step by step back to the opening, each text undo returns to the one written; then
    // redone step by step, each text redo returns to the step's last row's.
    int undone = 0;
    while (const std::optional<undo_change> undo = next_undo_change(book, now)) {
        ASSERT_EQ(ledger_text(undo->after),
                  texts[static_cast<std::size_t>(undo->step.back_to.seq - 1)]);
        post(book, undo->row, undo->after);
        ++undone;
        expect_texts_read_back(book);
    }
    int redone = 0;
    while (const std::optional<redo_change> redo = next_redo_change(book, now)) {
        const std::string& written = texts[static_cast<std::size_t>(redo->step.target.seq - 1)];
        ASSERT_EQ(redo->step.target.ledger_text, written);
        ASSERT_EQ(ledger_text(redo->after), written);
        post(book, redo->row, redo->after);
        ++redone;
        expect_texts_read_back(book);
    }
    EXPECT_EQ(undone, 11); // every step after the opening
    EXPECT_EQ(redone, undone);
    // Opened again, without what the last write knew: the same texts.
    journal again(file());
    expect_texts_read_back(again);
}

// A run of rebuilt rows is cut by a whole text now and then, so one text costs few rows.
TEST_F(LedgerRebuild, AWholeTextComesAtLeastEveryFewRows) {
    journal book(file());
    post(book, change_of(journal_kind::opening), now);
    for (int i = 1; i <= 400; ++i) {
        global_ram after = now;
        push_history(after.cash_hist, i);
        journal_row deposit = change_of(journal_kind::deposit);
        post(book, deposit, after);
    }
    sqlite_db db(file(), false);
    EXPECT_EQ(db.integer("SELECT count(*) FROM entries WHERE ledger_rebuilt = 0"),
              1 + 400 / (ledger_rebuilt_run_limit + 1));
    expect_texts_read_back(book);
}

// A row the rebuild would not give exactly keeps its whole text: a text of another layout, a
// row whose figures are not the ledger's.
TEST_F(LedgerRebuild, ATextTheRebuildWouldNotGiveIsKeptWhole) {
    journal book(file());
    post(book, change_of(journal_kind::opening), now);
    journal_row odd = complete_row(change_of(journal_kind::deposit), now, now);
    odd.ledger_text += "\r\n";
    book.append(odd);
    texts.push_back(odd.ledger_text);
    // A transfer leaves the ledger as it is, but this row's cash is not the ledger's.
    journal_row unlike = complete_row(change_of(journal_kind::transfer), now, now);
    unlike.cash_after += 1;
    book.append(unlike);
    texts.push_back(unlike.ledger_text);
    journal_row empty = change_of(journal_kind::deposit);
    book.append(empty);
    texts.push_back(empty.ledger_text);
    EXPECT_EQ(rows_kept_rebuilt(), 0);
    expect_texts_read_back(book);
}

// A row marked rebuilt with no whole text before it (a file made by hand) reads as an empty
// text, which no ledger is, and start-up keeps the ledger as found.
TEST_F(LedgerRebuild, ARebuiltRowWithNothingBeforeItReadsEmpty) {
    {
        journal book(file());
        post(book, change_of(journal_kind::opening), now);
        sqlite_db db(file(), false);
        db.execute("UPDATE entries SET ledger_rebuilt = 1");
    }
    journal book(file());
    EXPECT_EQ(book.rows().front().ledger_text, "");
    EXPECT_EQ(book.last_rows(1).front().ledger_text, "");
    global_ram ram = default_ram();
    EXPECT_EQ(reconcile(book, ram), reconciliation::outside_change);
    EXPECT_EQ(book.last_rows(1).front().ledger_text, ledger_text(ram));
}

// A journal of the versions before (before steps, and with them) keeps its whole texts, and its
// rows after rebuild theirs.
TEST_F(LedgerRebuild, AFileOfAVersionBeforeIsMigrated) {
    for (const int version : {6, 7, journal_schema_version - 1}) {
        std::filesystem::remove(file());
        now = default_ram();
        texts.clear();
        journal_row opening = complete_row(change_of(journal_kind::opening), now, now);
        testing::make_old_journal(file(), version, {opening});
        texts.push_back(opening.ledger_text);
        journal book(file());
        {
            sqlite_db db(file(), false);
            EXPECT_EQ(db.integer("PRAGMA user_version"), journal_schema_version);
        }
        global_ram after = now;
        push_history(after.cash_hist, 5000);
        post(book, change_of(journal_kind::deposit), after);
        EXPECT_EQ(rows_kept_rebuilt(), 1) << version;
        expect_texts_read_back(book);
    }
}

} // namespace
} // namespace torumea
