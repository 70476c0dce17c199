// One row of the trade journal: a posting or an event, as k_journal.db keeps it. Holdings, the
// history and the year's statement are all worked out from these rows.
#pragma once

#include "core/record/switch_bytes.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace torumea {

// Stored as these numbers; never renumber one.
enum class journal_kind : std::uint8_t {
    opening = 0, // the ledger as a new journal found it
    deposit = 1,
    withdrawal = 2,
    buy = 3,
    sell = 4,
    clear = 5,          // the accumulated tax and profit set back to 0
    settings = 6,       // a settings change
    outside_change = 7, // the ledger as found after someone else changed it
    undo = 8,           // undoes the row `undoes`
    split = 9,          // every split_from shares of `code` became split_to from trade_date on
    transfer = 10, // 移管: `shares` of `code` from `account` to `to_account`, keeping the cost
    dividend = 11, // a dividend of `code` paid into cash (see journal_row)
    reversal = 12, // takes back the posting `reverses` names, as if it had never been made
};

// What each kind is. The deposit and withdrawal move cash in or out.
constexpr bool moves_cash(journal_kind kind) {
    return kind == journal_kind::deposit || kind == journal_kind::withdrawal;
}
constexpr bool is_trade(journal_kind kind) {
    return kind == journal_kind::buy || kind == journal_kind::sell;
}
// A trade window's posting: its run gives the balance it started from (the balance box,
// chosen or typed); every other row starts from the record's.
constexpr bool starts_from_its_own_balance(journal_kind kind) {
    return moves_cash(kind) || is_trade(kind);
}
// An undo row, which takes back the step its `undoes` names: a posting's step (undo), or an
// undo's step (redo, which puts the undone step back in effect).
constexpr bool undoes_a_row(journal_kind kind) {
    return kind == journal_kind::undo;
}
// Undo's reach: the last step not yet undone, of any kind but an undo step itself, is taken
// back; the opening never is, and undo goes no further back than it.
constexpr bool undo_reaches(journal_kind kind) {
    return !undoes_a_row(kind) && kind != journal_kind::opening;
}
// A reversal row, which takes back the posting its `reverses` names: the first row of a
// correction's step or a deletion's.
constexpr bool reverses_a_row(journal_kind kind) {
    return kind == journal_kind::reversal;
}
// The postings a correction or a deletion may take back.
constexpr bool correctable(journal_kind kind) {
    return moves_cash(kind) || is_trade(kind);
}

struct journal_row {
    std::int64_t seq = 0;        // 1, 2, … in the order written
    std::int64_t written_at = 0; // seconds since the epoch, UTC
    journal_kind kind = journal_kind::opening;
    std::optional<std::chrono::year_month_day> trade_date;  // 約定日
    std::optional<std::chrono::year_month_day> settle_date; // 受渡日
    std::string code;            // security code, ASCII ("7203", "130A"); empty: none
    std::string name;            // security name, UTF-8
    std::uint8_t order_kind = 0; // 0 market, 1 limit: journal_order_byte, order_of
    std::int64_t shares = 0;
    std::int64_t unit_price = 0;
    std::int64_t amount = 0; // unit_price × shares
    std::int64_t commission = 0;
    std::int64_t consumption_tax = 0;
    std::int64_t transfer_tax = 0;
    std::int64_t profit = 0;
    // A sale: the cost of the shares sold as the sell run took it (buy_figures::total of the
    // position, from the holding when one was chosen); a transfer: the cost moved. 0 for other
    // kinds.
    std::int64_t position_cost = 0;
    std::uint8_t tax_sw = 0; // the account's tax mode when written: withheld
    std::int64_t cash_before = 0;
    std::int64_t cash_after = 0;
    std::int64_t total_tax_after = 0;
    std::string ledger_text; // the whole ledger file's text after the row
    std::int64_t undoes = 0; // an undo row: the step it undoes
    // The step the row belongs to: the seq of the step's first row. A step is what one undo
    // takes back: a posting, a correction's pair, a whole import. 0 in a row to be written
    // alone: its own step, as every row written before steps were kept.
    std::int64_t step = 0;
    std::int64_t reverses = 0; // a reversal row: the seq it reverses
    std::int64_t split_to = 0, split_from = 0;
    std::int64_t account = 0;    // the account posted in (core/record/account.h); 0: none
    std::int64_t to_account = 0; // a transfer's destination; 0 for other kinds
    // A dividend: trade_date its 権利確定日, settle_date the day it was paid, shares, unit_price
    // the yen per share in hundredths (32.50 yen: 3250), amount the gross (shares × per share,
    // truncated), transfer_tax the 所得税及び復興特別所得税 withheld, local_tax the 住民税
    // withheld, profit the net paid into cash.
    std::int64_t local_tax = 0;
};

// The order kind of a buy or a sale.
constexpr order_kind order_of(const journal_row& row) {
    return order_kind_of_journal(row.order_kind);
}
// Whether the transfer tax was withheld when the row was written (tax_sw as the ledger's).
constexpr bool withheld(const journal_row& row) {
    return transfer_tax_withheld(row.tax_sw);
}

// The step a row read from the journal belongs to.
constexpr std::int64_t step_id(const journal_row& row) {
    return row.step != 0 ? row.step : row.seq;
}

// Which rows count, from the undo and reversal rows alone: a row counts unless it is an undo or
// reversal row, its step is undone by an undo that counts, or a reversal that counts names it.
// Undos are read newest first, so an undo whose own step was undone (redone over) undoes
// nothing.
class effect_filter {
public:
    // Every row of the journal, in seq order (only undo and reversal rows are kept).
    void note(const journal_row&);
    // Once every row is noted.
    void settle();
    bool counts(const journal_row& row) const { return counts(row.kind, row.seq, step_id(row)); }
    bool counts(journal_kind kind, std::int64_t seq, std::int64_t step) const;
    // Whether the step of an undo row (or any step) is undone by an undo that counts.
    bool step_undone(std::int64_t step) const { return undone_steps_.contains(step); }
    // Whether nothing was taken back at all: every row but none counts.
    bool nothing_taken_back() const { return undos_.empty() && reversals_.empty(); }

private:
    struct control {
        std::int64_t seq, step, target;
    };
    std::vector<control> undos_, reversals_;
    std::unordered_set<std::int64_t> undone_steps_, reversed_;
};

// The rows that still count, in the order given: undo and reversal rows, the steps undone and
// the rows reversed left out.
std::vector<journal_row> in_effect(const std::vector<journal_row>& rows);
// The same in place, for rows no longer needed whole: no copy of them all.
std::vector<journal_row> in_effect(std::vector<journal_row>&& rows);

} // namespace torumea
