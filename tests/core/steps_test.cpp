// Steps, corrections and redo: a journal's rows in steps that undo and redo take whole, a past
// posting corrected or deleted as a reversal and a new posting, and the ledger and holdings
// after it.
#include "core/import/import_plan.h"
#include "core/journal/journal.h"
#include "core/journal/journal_schema.h"
#include "core/ledger/file_rw.h"
#include "core/market/dividend.h"
#include "core/session/journal_link.h"
#include "core/session/journal_sync.h"
#include "core/session/ledger_session.h"
#include "core/tax/holdings.h"
#include "core/trades/cash_in.h"
#include "core/trades/correction.h"
#include "core/trades/posting.h"
#include "core/trades/trade_command.h"
#include "tests/core/journal_rows.h"
#include "tests/core/ledger_folder.h"
#include "tests/core/old_journal.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace torumea {
namespace {

namespace fs = std::filesystem;

constexpr auto day = std::chrono::year(2025) / 6;

band_facts band(std::string code, unsigned d) {
    const std::chrono::year_month_day date = day / d;
    return {std::move(code), "", date, date};
}

// A run as the program makes it: the session, its journal, postings as the windows send them.
class Corrections : public testing::ledger_folder_test {
protected:
    void SetUp() override {
        testing::ledger_folder_test::SetUp();
        session = std::make_unique<ledger_session>(ledger);
        link = join_journal(*session).link;
        // A deposit, two buys, a deposit, a sale: the first buy is three postings back.
        ASSERT_TRUE(deposit(1000000, 2));
        ASSERT_TRUE(buy(1500, 100, 3));
        first_buy = last_seq();
        ASSERT_TRUE(buy(1420, 200, 4));
        second_buy = last_seq();
        ASSERT_TRUE(deposit(50000, 5));
        ASSERT_TRUE(sell(1600, 250, 6));
        sale = last_seq();
    }

    journal& book() { return *link->book(); }
    const global_ram& ram() const { return session->record(); }

    bool trade(const trade_command& command) {
        return post_trade(ram(), command, [this](const global_ram& after, const journal_row& what) {
                   return session->post(after, what).posted();
               }) == trade_outcome::posted;
    }
    bool deposit(std::int32_t cash, unsigned d) {
        return trade(cash_command{cash_direction::deposit, ram().cash_hist[0], cash, band("", d)});
    }
    bool buy(std::int32_t price, std::int32_t count, unsigned d) {
        return trade(
            buy_command{ram().cash_hist[0], price, count, order_kind::market, band("7203", d)});
    }
    bool sell(std::int32_t price, std::int32_t count, unsigned d) {
        const buy_figures position = eval_buy(ram(), 1500, count, 0);
        return trade(sale_command{ram().cash_hist[0], position, count, price, order_kind::market,
                                  band("7203", d)});
    }
    // The posting as a trade window works it out on the record as it stands.
    journal_row corrected(const trade_command& command) {
        const std::optional<trade_posting> made = trade_posting_of(ram(), command);
        EXPECT_TRUE(made);
        return complete_row(made->row, ram(), made->after);
    }
    correction_result correct(std::int64_t seq, const std::optional<journal_row>& row) {
        correction_result result =
            work_out_correction(book().rows_without_ledgers(), ram(), seq, row);
        if (result.plan) {
            EXPECT_TRUE(session->post_step(result.plan->after, result.plan->rows).posted());
        }
        return result;
    }
    bool undo() {
        const std::optional<undo_change> change = next_undo_change(book(), ram());
        return change && session->post(change->after, change->row).posted();
    }
    bool redo() {
        const std::optional<redo_change> change = next_redo_change(book(), ram());
        return change && session->post(change->after, change->row).posted();
    }
    std::int64_t held() {
        const std::vector<holding> all = work_out_holdings(book().rows_without_ledgers());
        return all.empty() ? 0 : all.front().shares;
    }
    std::int64_t last_seq() { return book().rows_without_ledgers().back().seq; }

    std::unique_ptr<ledger_session> session;
    journal_link* link = nullptr;
    std::int64_t first_buy = 0, second_buy = 0, sale = 0;
};

// Each test's folder is removed after its journal has closed: Windows keeps an open file's
// folder.
class StepsMigration : public testing::ledger_folder_test {};
class StepsJournal : public testing::ledger_folder_test {};
class ImportStep : public testing::ledger_folder_test {};

TEST_F(StepsMigration, AnOldJournalsRowsAreEachTheirOwnStep) {
    fs::copy_file(fs::path(TORUMEA_TEST_DATA) / "k_journal_v1.db", folder / "k_journal.db");
    journal book(folder / "k_journal.db");
    const std::vector<journal_row> rows = book.rows();
    ASSERT_EQ(rows.size(), 6u);
    for (const journal_row& row : rows) EXPECT_EQ(step_id(row), row.seq);
    // The undo row takes back row 5 alone, as it did.
    const std::vector<journal_row> kept = in_effect(rows);
    EXPECT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept.back().seq, 4);
    const std::optional<undo_step> next = book.next_undo();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->target.seq, 4);
    EXPECT_EQ(next->back_to.seq, 3);
    EXPECT_EQ(next->rows, 1);
    // The old undo was the last thing done: it may be redone.
    const std::optional<redo_step> again = book.next_redo();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->target.seq, 5);
    const std::vector<history_entry> page = book.page({}, std::nullopt, 10);
    EXPECT_TRUE(page[1].undone);  // row 5
    EXPECT_FALSE(page[0].undone); // the undo row itself
}

// A journal of the accounts' version, the one before steps: an undo of its last buy stays as it
// was, and the rows written after the migration are steps of their own or together.
TEST_F(StepsMigration, AJournalOfTheVersionBeforeStepsKeepsItsUndo) {
    const fs::path file = folder / "k_journal.db";
    testing::make_old_journal(file, 6,
                              {testing::full_row(journal_kind::opening),
                               testing::full_row(journal_kind::buy),
                               testing::full_row(journal_kind::buy), testing::undo_of(3)});
    journal book(file);
    const std::vector<journal_row> rows = book.rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(in_effect(rows).size(), 2u);
    const std::optional<undo_step> next = book.next_undo();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->target.seq, 2);
    EXPECT_EQ(next->rows, 1);
    std::vector<journal_row> step(2, testing::full_row(journal_kind::deposit));
    book.append_step(step);
    EXPECT_EQ(book.rows().back().step, 5);
    EXPECT_FALSE(book.next_redo()); // a posting came after the undo
}

TEST_F(StepsJournal, AStepIsUndoneAndRedoneWholeAndANewPostingDropsTheRedo) {
    journal book(folder / "k_journal.db");
    journal_row opening = testing::full_row(journal_kind::opening);
    book.append(opening);
    std::vector<journal_row> step(3, testing::full_row(journal_kind::buy));
    for (std::size_t i = 0; i < step.size(); ++i)
        step[i].ledger_text = "after " + std::to_string(i);
    EXPECT_EQ(book.append_step(step), 2);
    EXPECT_EQ(step[2].seq, 4);
    const std::vector<journal_row> written = book.rows();
    EXPECT_EQ(step_id(written[1]), 2);
    EXPECT_EQ(written[3].step, 2);

    std::optional<undo_step> next = book.next_undo();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->rows, 3);
    EXPECT_EQ(next->first.seq, 2);
    EXPECT_EQ(next->target.seq, 4);
    EXPECT_EQ(next->back_to.seq, 1);
    EXPECT_FALSE(book.next_redo());
    journal_row undo = testing::undo_of(2);
    book.append(undo);
    EXPECT_EQ(in_effect(book.rows()).size(), 1u);
    EXPECT_FALSE(book.next_undo()); // back to the opening

    std::optional<redo_step> again = book.next_redo();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->undo.seq, undo.seq);
    EXPECT_EQ(again->target.seq, 4);
    EXPECT_EQ(again->target.ledger_text, "after 2");
    EXPECT_EQ(again->rows, 3);
    journal_row redo = testing::undo_of(undo.seq);
    book.append(redo);
    EXPECT_EQ(in_effect(book.rows()).size(), 4u);
    EXPECT_FALSE(book.next_redo());
    const std::vector<history_entry> page = book.page({}, std::nullopt, 10);
    EXPECT_TRUE(page[0].redo);
    EXPECT_TRUE(page[1].undone); // the undo, redone over
    EXPECT_FALSE(page[2].undone);

    // Undone again, and a new posting after it: nothing to redo.
    next = book.next_undo();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->first.seq, 2);
    journal_row second_undo = testing::undo_of(2);
    book.append(second_undo);
    EXPECT_TRUE(book.next_redo());
    journal_row deposit = testing::full_row(journal_kind::deposit);
    book.append(deposit);
    EXPECT_FALSE(book.next_redo());
    EXPECT_EQ(in_effect(book.rows()).size(), 2u);
}

// A broker's file imported into the journal as one step, undone whole; imported again, it adds
// nothing, and once undone its rows are new again.
TEST_F(ImportStep, AnImportIsOneStepAndASecondAddsNothing) {
    journal book(folder / "k_journal.db");
    journal_row opening = testing::full_row(journal_kind::opening);
    book.append(opening);
    account sbi;
    sbi.name = "SBI証券 特定";
    sbi.broker = "SBI証券";
    const std::int64_t id = book.add_account(sbi);
    const std::string file_text =
        "約定日,銘柄,銘柄コード,市場,取引,期限,預り,課税,約定数量,約定単価,手数料/諸経費等,"
        "税額,受渡日,受渡金額/決済損益\r\n"
        "2024/12/03,トヨタ自動車,7203,東証,株式現物売,当日,特定,源泉,100,2700,--,--,"
        "2024/12/05,269000\r\n"
        "2024/12/02,トヨタ自動車,7203,東証,株式現物買,当日,特定,源泉,200,2650,--,--,"
        "2024/12/04,531000\r\n";
    const broker_file file = read_broker_file(file_text);
    mark_accounts accounts;
    for (const import_row* row : marks_to_map(file)) accounts[mark_key(*row)] = id;
    global_ram now = default_ram();
    now.cash_hist[0] = 1000000;
    import_plan plan = plan_import(file, book.rows_without_ledgers(), now, accounts);
    ASSERT_EQ(plan.rows.size(), 2u) << plan.refusal;
    EXPECT_EQ(plan.rows[0].kind, journal_kind::buy); // the buy of 12/02 first
    // Half the holding's cost, 531,000 for 200 shares, goes with the 100 sold.
    EXPECT_EQ(plan.rows[1].position_cost, 265500);
    EXPECT_EQ(plan.rows[1].profit, 270000 - 1000 - 265500);
    EXPECT_EQ(plan.after.cash_hist[0], 1000000 - 531000 + 269000);
    book.append_step(plan.rows);
    const std::optional<undo_step> next = book.next_undo();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->rows, 2);
    EXPECT_EQ(next->back_to.seq, opening.seq);

    const import_plan again = plan_import(file, book.rows_without_ledgers(), plan.after, accounts);
    EXPECT_TRUE(again.rows.empty());
    EXPECT_EQ(again.lines[0].what, import_line::outcome::recorded);
    EXPECT_EQ(again.lines[1].what, import_line::outcome::recorded);

    journal_row undo = testing::undo_of(next->first.seq);
    book.append(undo);
    EXPECT_EQ(in_effect(book.rows()).size(), 1u);
    EXPECT_EQ(plan_import(file, book.rows_without_ledgers(), now, accounts).rows.size(), 2u);
}

TEST_F(Corrections, ACorrectedBuyMovesEveryLaterBalanceAndTheHolding) {
    const global_ram before = ram();
    const std::vector<journal_row> rows = book().rows_without_ledgers();
    const journal_row old_buy = *std::find_if(
        rows.begin(), rows.end(), [&](const journal_row& r) { return r.seq == first_buy; });
    // The buy as it should have been: 150 shares, from the balance it started from.
    const journal_row fixed =
        corrected(buy_command{static_cast<std::int32_t>(old_buy.cash_before), 1500, 150,
                              order_kind::market, band("7203", 3)});
    const std::int64_t shift =
        (fixed.cash_after - fixed.cash_before) - (old_buy.cash_after - old_buy.cash_before);
    ASSERT_LT(shift, 0);
    const correction_result result = correct(first_buy, fixed);
    ASSERT_TRUE(result.plan) << static_cast<int>(result.refusal);
    // The sale, the deposit and the second buy came after it; then the buy's own balance.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(ram().cash_hist[i], before.cash_hist[i] + shift);
    EXPECT_EQ(ram().cash_hist[3], fixed.cash_after);
    EXPECT_EQ(ram().cash_hist[4], before.cash_hist[4]); // the first deposit
    EXPECT_EQ(ram().buy_num_hist[1], 150);
    EXPECT_EQ(ram().buy_num_hist[0], 200);
    EXPECT_EQ(held(), 100);

    // Written as a reversal and the new posting, one step; the old row stays as it was.
    const std::vector<journal_row> now = book().rows();
    ASSERT_EQ(now.size(), rows.size() + 2);
    EXPECT_EQ(now[now.size() - 2].kind, journal_kind::reversal);
    EXPECT_EQ(now[now.size() - 2].reverses, first_buy);
    EXPECT_EQ(now.back().step, now[now.size() - 2].seq);
    EXPECT_EQ(now.back().ledger_text, ledger_text(ram()));
    const std::vector<history_entry> page = book().page({}, std::nullopt, 20);
    const auto old_entry = std::find_if(
        page.begin(), page.end(), [&](const history_entry& h) { return h.row.seq == first_buy; });
    EXPECT_EQ(old_entry->taken_back, history_entry::corrected);

    // One undo takes the pair back, one redo puts it back.
    const std::optional<undo_step> next = book().next_undo();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->rows, 2);
    ASSERT_TRUE(undo());
    EXPECT_EQ(ledger_text(ram()), ledger_text(before));
    EXPECT_EQ(held(), 50);
    ASSERT_TRUE(redo());
    EXPECT_EQ(held(), 100);
    EXPECT_EQ(ram().cash_hist[3], fixed.cash_after);

    // The corrected posting can itself be corrected: the later balances follow it again.
    const global_ram once = ram();
    const journal_row twice =
        corrected(buy_command{static_cast<std::int32_t>(old_buy.cash_before), 1500, 120,
                              order_kind::market, band("7203", 3)});
    EXPECT_EQ(correct(first_buy, std::nullopt).refusal, correction_refusal::taken_back);
    const std::int64_t new_row = now.back().seq;
    ASSERT_TRUE(correct(new_row, twice).plan);
    EXPECT_EQ(ram().cash_hist[0], once.cash_hist[0] + (twice.cash_after - fixed.cash_after));
    EXPECT_EQ(held(), 70);
}

// A dividend of the 7203 held, 権利確定日 on `d`, as the dividend window makes its row.
journal_row dividend_of_7203(std::int64_t shares, std::int64_t per_share_hundredths, unsigned d) {
    return dividend_row("7203", "トヨタ自動車", 0, day / d, day / (d + 1), shares,
                        per_share_hundredths, dividend_of(shares, per_share_hundredths, false));
}

TEST_F(Corrections, ACorrectedDividendMovesTheCashByTheDifferenceInNetAndADeletionByItAll) {
    // A dividend of the 300 held, then a deposit after it.
    const journal_row paid = dividend_of_7203(300, 5000, 5);
    const std::optional<trade_posting> made = cash_in_posting(ram(), paid, paid.profit);
    ASSERT_TRUE(made);
    ASSERT_TRUE(session->post(made->after, complete_row(made->row, ram(), made->after)).posted());
    const std::int64_t dividend = last_seq();
    ASSERT_TRUE(deposit(10000, 7));
    const global_ram before = ram();

    // 250 shares, not 300: 12,500 gross, 1,914 + 625 withheld.
    const journal_row fixed = dividend_of_7203(250, 5000, 5);
    EXPECT_EQ(fixed.profit, 12500 - 1914 - 625);
    const std::int64_t shift = fixed.profit - paid.profit;
    ASSERT_TRUE(correct(dividend, fixed).plan);
    EXPECT_EQ(ram().cash_hist[0], before.cash_hist[0] + shift);
    EXPECT_EQ(ram().cash_hist[1], before.cash_hist[1] + shift); // its own balance
    EXPECT_EQ(ram().cash_hist[2], before.cash_hist[2]);         // the deposit before it
    const journal_row now = book().rows_without_ledgers().back();
    EXPECT_EQ(now.kind, journal_kind::dividend);
    EXPECT_EQ(now.shares, 250);
    EXPECT_EQ(now.transfer_tax, 1914);
    EXPECT_EQ(now.local_tax, 625);
    EXPECT_EQ(now.cash_after - now.cash_before, fixed.profit);

    // Not into another kind.
    journal_row as_deposit = fixed;
    as_deposit.kind = journal_kind::deposit;
    EXPECT_EQ(correct(now.seq, as_deposit).refusal, correction_refusal::not_correctable);

    // Deleted: every later balance loses its net, its own entry goes.
    ASSERT_TRUE(correct(now.seq, std::nullopt).plan);
    EXPECT_EQ(ram().cash_hist[0], before.cash_hist[0] - paid.profit);
    EXPECT_EQ(ram().cash_hist[1], before.cash_hist[2]);

    // The deletion undone; a buy before the dividend then moves every later balance, the
    // dividend's among them.
    ASSERT_TRUE(undo());
    EXPECT_EQ(ram().cash_hist[0], before.cash_hist[0] + shift);
    const global_ram corrected_once = ram();
    const std::vector<journal_row> rows = book().rows_without_ledgers();
    const journal_row old_buy = *std::find_if(
        rows.begin(), rows.end(), [&](const journal_row& r) { return r.seq == first_buy; });
    const journal_row fewer = corrected(buy_command{static_cast<std::int32_t>(old_buy.cash_before),
                                                    1500, 90, order_kind::market, band("7203", 3)});
    const std::int64_t buy_shift =
        (fewer.cash_after - fewer.cash_before) - (old_buy.cash_after - old_buy.cash_before);
    ASSERT_TRUE(correct(first_buy, fewer).plan);
    // The second buy, a deposit, the sale, the dividend and the last deposit came after it.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(ram().cash_hist[i], corrected_once.cash_hist[i] + buy_shift) << i;
    EXPECT_EQ(ram().cash_hist[5], fewer.cash_after);
}

TEST_F(Corrections, ADeletedDepositTakesItsCashOutOfEveryLaterBalance) {
    const global_ram before = ram();
    const std::int64_t second_deposit = sale - 1;
    ASSERT_TRUE(correct(second_deposit, std::nullopt).plan);
    EXPECT_EQ(ram().cash_hist[0], before.cash_hist[0] - 50000);
    // Its own entry gone from the balances: the second buy's is next.
    EXPECT_EQ(ram().cash_hist[1], before.cash_hist[2]);
    EXPECT_EQ(ram().total_tax, before.total_tax);
    const std::vector<history_entry> page = book().page({}, std::nullopt, 20);
    EXPECT_EQ(page[0].row.kind, journal_kind::reversal);
    EXPECT_EQ(page[1].taken_back, history_entry::none);
    const auto old_entry = std::find_if(page.begin(), page.end(), [&](const history_entry& h) {
        return h.row.seq == second_deposit;
    });
    EXPECT_EQ(old_entry->taken_back, history_entry::deleted);
    ASSERT_TRUE(undo());
    EXPECT_EQ(ledger_text(ram()), ledger_text(before));
}

TEST_F(Corrections, OneThatWouldSellMoreThanWasHeldIsRefusedAndWritesNothing) {
    const std::int64_t rows = book().row_count();
    const std::string before = ledger_text(ram());
    // Without the second buy, the sale of 250 finds 100 held.
    const correction_result deleted = correct(second_buy, std::nullopt);
    EXPECT_FALSE(deleted.plan);
    EXPECT_EQ(deleted.refusal, correction_refusal::sold_beyond_held);
    EXPECT_EQ(deleted.fault_seq, sale);
    EXPECT_EQ(deleted.fault_date, day / 6);
    // The sale corrected to more than was held at its date.
    const journal_row more = corrected(sale_command{0, eval_buy(ram(), 1500, 400, 0), 400, 1600,
                                                    order_kind::market, band("7203", 6)});
    const correction_result oversold = correct(sale, more);
    EXPECT_EQ(oversold.refusal, correction_refusal::sold_beyond_held);
    EXPECT_EQ(oversold.fault_seq, sale);
    // A correction into another kind, and a row that is not a posting.
    EXPECT_EQ(correct(first_buy, more).refusal, correction_refusal::not_correctable);
    EXPECT_EQ(correct(1, std::nullopt).refusal, correction_refusal::not_correctable);
    EXPECT_EQ(correct(999, std::nullopt).refusal, correction_refusal::not_found);
    EXPECT_EQ(book().row_count(), rows);
    EXPECT_EQ(ledger_text(ram()), before);
}

TEST_F(Corrections, ACorrectedSaleMovesTheAccumulatedTax) {
    const global_ram before = ram();
    const std::vector<journal_row> rows = book().rows_without_ledgers();
    const journal_row old_sale = rows.back();
    const journal_row fixed = corrected(
        sale_command{static_cast<std::int32_t>(old_sale.cash_before), eval_buy(ram(), 1500, 250, 0),
                     250, 1700, order_kind::market, band("7203", 6)});
    ASSERT_TRUE(correct(sale, fixed).plan);
    EXPECT_EQ(ram().cash_hist[0], fixed.cash_after);
    if (withheld(old_sale))
        EXPECT_EQ(ram().total_tax, before.total_tax + (fixed.transfer_tax - old_sale.transfer_tax));
    else
        EXPECT_EQ(ram().total_profit, before.total_profit + (fixed.profit - old_sale.profit));
}

} // namespace
} // namespace torumea
