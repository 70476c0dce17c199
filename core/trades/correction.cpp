/*
 * Works out what deleting or replacing a past posting does to the ledger and the holdings, and
 * writes nothing itself. work_out_correction checks the request, counts the postings that took
 * effect after the target, moves the ledger by the difference and prepares the rows to append. It
 * then works out the holdings again with those rows added, and refuses the change if it brings a
 * new fault to a security concerned. The counts from after_target serve as indexes into the
 * newest-first history lists, so they have to match what was pushed there.
 */
#include "core/trades/correction.h"

#include "core/ledger/file_rw.h"
#include "core/numbers/numbers.h"
#include "core/tax/calculate.h"
#include "core/tax/holdings.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace torumea {

namespace {

// What came after the target, in the order the postings took effect: a correction's new
// posting stands in the place of the row it reversed.
struct later_rows {
    std::size_t cash = 0; // balances pushed after it
    std::size_t buys = 0; // purchases pushed after it
    bool cleared = false; // the totals set back to 0 after it
};

bool pushes_cash(journal_kind kind) {
    return moves_cash(kind) || is_trade(kind);
}

// Rows are compared by place, not by seq. If row 9 reverses row 5 and row 10 is the new posting of
// step 9, row 10 gets place 5 and so counts as earlier than row 7.
later_rows after_target(const std::vector<journal_row>& rows, const effect_filter& effect,
                        const journal_row& target) {
    // Each reversal that counts and its target's place; a new posting after it in its step
    // takes that place.
    std::unordered_map<std::int64_t, std::int64_t> place_of_reversal, place;
    const auto place_in = [&](const journal_row& row) {
        const auto found = place.find(row.seq);
        return found != place.end() ? found->second : row.seq;
    };
    // One pass is enough only because rows come in seq order: a reversal is noted before the
    // posting that replaces its target. Correcting row 10 again looks up its place, 5, so a chain
    // of corrections keeps the first place.
    for (const journal_row& row : rows) {
        if (reverses_a_row(row.kind) && !effect.step_undone(step_id(row))) {
            const auto target_place = place.find(row.reverses);
            place_of_reversal[row.seq] =
                target_place != place.end() ? target_place->second : row.reverses;
        } else if (row.step != 0 && place_of_reversal.contains(row.step)) {
            place[row.seq] = place_of_reversal[row.step];
        }
    }
    const std::int64_t at = place_in(target);
    later_rows later;
    for (const journal_row& row : rows) {
        if (!effect.counts(row) || row.seq == target.seq) continue;
        const std::int64_t p = place_in(row);
        // Rows sharing the target's place fall back on seq to decide which came later.
        if (p < at || (p == at && row.seq < target.seq)) continue;
        if (pushes_cash(row.kind)) ++later.cash;
        if (row.kind == journal_kind::buy) ++later.buys;
        if (row.kind == journal_kind::clear) later.cleared = true;
    }
    return later;
}

// The calc_error thrown here ends up as the out_of_range refusal in work_out_correction.
std::int32_t narrow(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        throw calc_error("correction");
    return static_cast<std::int32_t>(value);
}

// The entry at `at` of a history list (0 the newest) taken out; the oldest stays as it was.
void remove_entry(history& list, std::size_t at) {
    // Taking out entry 1 of 50, 40, 30, 20 gives 50, 30, 20, 20: the length is fixed, so the last
    // value is repeated. An index past the end means the entry has already dropped off the list.
    if (at >= list.size()) return;
    std::copy(list.begin() + static_cast<std::ptrdiff_t>(at) + 1, list.end(),
              list.begin() + static_cast<std::ptrdiff_t>(at));
}

global_ram ledger_after(const global_ram& now, const journal_row& target,
                        const std::optional<journal_row>& corrected, const later_rows& later) {
    global_ram after = now;
    const std::int64_t old_move = target.cash_after - target.cash_before;
    const std::int64_t new_move = corrected ? corrected->cash_after - corrected->cash_before : 0;
    // A deposit of 1,000 corrected to 1,500 gives a shift of 500, and its deletion a shift of
    // -1,000. Each balance pushed after the target, as far as the list still holds them, moves by
    // that amount.
    const std::int32_t shift = narrow(new_move - old_move);
    history& cash = after.cash_hist;
    for (std::size_t i = 0; i < std::min(later.cash, cash.size()); ++i)
        cash[i] = amount_add(cash[i], shift);
    // Entry later.cash is the balance the target itself pushed. It moves by a difference instead
    // of being overwritten with corrected->cash_after, so shifts from corrections of still earlier
    // postings stay in it.
    if (later.cash < cash.size()) {
        if (corrected)
            cash[later.cash] =
                amount_add(cash[later.cash], narrow(corrected->cash_after - target.cash_after));
        else
            remove_entry(cash, later.cash);
    }
    // The purchase lists have their own index, since deposits and sales push cash but no purchase.
    // Price and share count sit at the same index in two lists, so both must change together.
    if (target.kind == journal_kind::buy && later.buys < after.buy_money_hist.size()) {
        if (corrected) {
            after.buy_money_hist[later.buys] = narrow(corrected->unit_price);
            after.buy_num_hist[later.buys] = narrow(corrected->shares);
        } else {
            remove_entry(after.buy_money_hist, later.buys);
            remove_entry(after.buy_num_hist, later.buys);
        }
    }
    // The ledger's accumulated tax and profit are the postings' in no account alone.
    if (target.kind == journal_kind::sell && target.account == 0 && !later.cleared) {
        if (withheld(target)) {
            const std::int64_t tax = corrected ? corrected->transfer_tax : 0;
            after.total_tax = amount_add(after.total_tax, narrow(tax - target.transfer_tax));
        } else {
            const std::int64_t profit = corrected ? corrected->profit : 0;
            after.total_profit = amount_add(after.total_profit, narrow(profit - target.profit));
            // Without withholding, the tax is worked out again from the whole accumulated profit,
            // passed as proceeds against a cost of 0, and not adjusted sale by sale.
            if (!transfer_tax_withheld(after))
                after.total_tax = calc_transfer_tax(after, 0, after.total_profit);
        }
    }
    return after;
}

// The copy keeps the target's security, dates and figures. Its links are cleared except reverses,
// and the caller replaces the balances with the ledger's own.
journal_row reversal_of(const journal_row& target) {
    journal_row row = target;
    row.seq = 0;
    row.written_at = 0;
    row.kind = journal_kind::reversal;
    row.reverses = target.seq;
    row.undoes = 0;
    row.step = 0;
    return row;
}

// The fault of each code's holding, by code.
std::unordered_map<std::string, holding> faults_of(const std::vector<journal_row>& rows) {
    std::unordered_map<std::string, holding> faults;
    for (holding& h : work_out_holdings(rows))
        if (h.fault != holding_fault::none) faults.emplace(h.code, std::move(h));
    return faults;
}

correction_result refused(correction_refusal why) {
    correction_result result;
    result.refusal = why;
    return result;
}

} // namespace

correction_result work_out_correction(const std::vector<journal_row>& rows, const global_ram& now,
                                      std::int64_t target_seq,
                                      const std::optional<journal_row>& corrected) {
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const journal_row& row) { return row.seq == target_seq; });
    if (found == rows.end()) return refused(correction_refusal::not_found);
    const journal_row& target = *found;
    if (undoes_a_row(target.kind) || reverses_a_row(target.kind))
        return refused(correction_refusal::taken_back);
    if (!correctable(target.kind)) return refused(correction_refusal::not_correctable);
    // A deposit may become a withdrawal, but a buy has to stay a buy and a sale a sale:
    // ledger_after chooses the lists and totals to change by the target's kind alone.
    if (corrected &&
        (!correctable(corrected->kind) || is_trade(corrected->kind) != is_trade(target.kind) ||
         (is_trade(target.kind) && corrected->kind != target.kind)))
        return refused(correction_refusal::not_correctable);
    // All rows are noted before the filter is asked anything, because a later row can take back an
    // earlier one.
    effect_filter effect;
    for (const journal_row& row : rows) effect.note(row);
    effect.settle();
    if (!effect.counts(target)) return refused(correction_refusal::taken_back);

    correction_plan plan;
    try {
        plan.after = ledger_after(now, target, corrected, after_target(rows, effect, target));
    } catch (const calc_error&) {
        return refused(correction_refusal::out_of_range);
    }
    // Both rows carry the same ledger text and total tax, those after the whole step, as they are
    // posted together.
    const std::string text = ledger_text(plan.after);
    plan.rows.push_back(reversal_of(target));
    if (corrected) plan.rows.push_back(*corrected);
    for (journal_row& row : plan.rows) {
        row.seq = 0;
        row.step = 0;
        row.total_tax_after = plan.after.total_tax;
        row.ledger_text = text;
    }
    // The reversal's balances are the ledger's, before and after the step.
    plan.rows.front().cash_before = now.cash_hist[0];
    plan.rows.front().cash_after = plan.after.cash_hist[0];

    // The holdings as they would be: a fault the change brings in refuses it.
    std::vector<journal_row> would_be = rows;
    // Provisional numbers for the trial only. After a journal ending at 41 the reversal is 42 with
    // step 0 and the new posting 43 with step 42, the link that ties it to its reversal.
    std::int64_t next = rows.empty() ? 1 : rows.back().seq + 1;
    const std::int64_t first = next;
    for (journal_row row : plan.rows) {
        row.seq = next++;
        row.step = row.seq == first ? 0 : first;
        would_be.push_back(std::move(row));
    }
    const auto before = faults_of(rows);
    for (const auto& [code, h] : faults_of(would_be)) {
        if (code != target.code && (!corrected || code != corrected->code)) continue;
        // A code that was already at fault does not block the correction; otherwise a faulty
        // holding could not be mended by correcting its rows.
        if (before.contains(code)) continue;
        correction_result result = refused(h.fault == holding_fault::sold_beyond_held
                                               ? correction_refusal::sold_beyond_held
                                               : correction_refusal::holding_gone_wrong);
        // A provisional number means nothing to the caller, so a fault at one of the new rows is
        // reported as the target's. The date below is still looked up by the provisional number,
        // which gives the corrected posting's own trade date.
        result.fault_seq = h.fault_seq >= first ? target.seq : h.fault_seq;
        for (const journal_row& row : would_be)
            if (row.seq == h.fault_seq) result.fault_date = row.trade_date;
        return result;
    }
    correction_result result;
    result.plan = std::move(plan);
    return result;
}

} // namespace torumea
