/*
 * Builds the journal row that moves shares from one account to another, or gives the reason it
 * can't be built, and works out the last year of an old NISA holding's period. A transfer request
 * is checked against the accounts first, then against the holdings worked out from the rows, and
 * the cost it carries is set last. The move at the end of a period looks up the whole holding and
 * goes through the same checks. The journal is only read here; posting the returned row is left to
 * the caller.
 */
#include "core/tax/account_moves.h"

#include "core/numbers/numbers.h"
#include "core/tax/holdings.h"

#include <algorithm>

namespace torumea {

namespace {

// The pointer points into the caller's vector, so it holds only while that vector is unchanged.
// Null means no account has the id, which includes 0.
const account* find_account(const std::vector<account>& accounts, std::int64_t id) {
    const auto found = std::find_if(accounts.begin(), accounts.end(),
                                    [id](const account& a) { return a.id == id; });
    return found == accounts.end() ? nullptr : &*found;
}

bool is_old_nisa(account_kind kind) {
    return kind == account_kind::old_nisa || kind == account_kind::old_tsumitate;
}

// The account's refusal, or none; id 0 (no account) is never refused.
transfer_refusal refusal_of(const std::vector<account>& accounts, std::int64_t id,
                            const account*& found) {
    // Cleared first, so id 0 passes with a null pointer; the caller must test the pointer before
    // reading the account's kind.
    found = nullptr;
    if (id == 0) return transfer_refusal::none;
    found = find_account(accounts, id);
    if (!found) return transfer_refusal::unknown_account;
    return found->closed ? transfer_refusal::closed_account : transfer_refusal::none;
}

} // namespace

transfer_result transfer_of(const std::vector<journal_row>& rows,
                            const std::vector<account>& accounts, const transfer_request& asked) {
    transfer_result result;
    // Returns a copy of the result as it stands, so a refusal after the holding is found still
    // carries the shares held.
    const auto refuse = [&](transfer_refusal why) {
        result.refusal = why;
        return result;
    };
    // Also catches a move from 0 to 0, which the account checks below would let through.
    if (asked.from_account == asked.to_account) return refuse(transfer_refusal::same_account);
    const account *from = nullptr, *to = nullptr;
    if (const transfer_refusal why = refusal_of(accounts, asked.from_account, from);
        why != transfer_refusal::none)
        return refuse(why);
    if (const transfer_refusal why = refusal_of(accounts, asked.to_account, to);
        why != transfer_refusal::none)
        return refuse(why);
    if (to && is_nisa(to->kind)) return refuse(transfer_refusal::into_nisa);
    if (from && is_nisa(from->kind) && !asked.price) return refuse(transfer_refusal::needs_price);
    if (asked.shares < 1 || (asked.price && *asked.price < 1))
        return refuse(transfer_refusal::no_shares);

    journal_row& row = result.row;
    row.kind = journal_kind::transfer;
    row.code = asked.code;
    row.name = asked.name;
    row.shares = asked.shares;
    row.account = asked.from_account;
    row.to_account = asked.to_account;
    row.trade_date = row.settle_date = asked.date;

    const std::vector<holding> holdings = work_out_holdings(rows, accounts);
    const auto held = std::find_if(holdings.begin(), holdings.end(), [&](const holding& h) {
        return h.code == asked.code && h.account == asked.from_account;
    });
    if (held != holdings.end()) {
        if (held->fault != holding_fault::none) return refuse(transfer_refusal::gone_wrong);
        // Set before the comparison below. With no holding found it stays 0, and as at least one
        // share is asked for, the request is refused there.
        result.held = held->shares;
    }
    if (asked.shares > result.held) return refuse(transfer_refusal::more_than_held);
    // Dated in the past, it must not take shares a later sale sold.
    if (holding_with(rows, accounts, row).fault != holding_fault::none)
        return refuse(transfer_refusal::more_than_held);
    if (asked.price) {
        // With a price, the old cost is dropped: 100 shares at 500 yen move with a cost of 50,000,
        // whatever they cost before.
        row.unit_price = *asked.price;
        row.amount = wide_mul(*asked.price, asked.shares);
        row.position_cost = row.amount;
    } else {
        // Reading held is valid here: had no holding been found, the check against result.held
        // would already have returned.
        row.position_cost = wide_mul(held->unit_cost, asked.shares);
        // Moving the whole holding takes its exact cost, so no rounding of the unit cost is left
        // behind. If 3 shares cost 1,000 and the unit cost is 334, the product would be 1,002, but
        // 1,000 moves.
        if (asked.shares == held->shares) row.position_cost = held->cost;
    }
    return result;
}

std::optional<std::chrono::year> old_nisa_last_year(account_kind kind, std::chrono::year bought) {
    // The year bought counts as the first, so four are added for five years: bought in 2020, the
    // last year is 2024.
    if (kind == account_kind::old_nisa) return bought + std::chrono::years(4);
    if (kind == account_kind::old_tsumitate) return bought + std::chrono::years(19);
    return std::nullopt;
}

std::optional<std::chrono::year> old_nisa_holding_last_year(const std::vector<journal_row>& rows,
                                                            const std::vector<account>& accounts,
                                                            std::int64_t account_id,
                                                            const std::string& code) {
    const account* held_in = find_account(accounts, account_id);
    if (!held_in || !is_old_nisa(held_in->kind)) return std::nullopt;
    std::vector<journal_row> moves;
    // The rows come from the list in_effect returns, not from the caller's const rows, so they can
    // be moved out below.
    for (journal_row& row : in_effect(rows)) {
        if (row.code != code || !row.trade_date) continue;
        // A split names no account here, since it changes the shares of the code wherever they are
        // held. One with split_from of 0 or less is left out, as it is the divisor below.
        const bool in = (is_trade(row.kind) && row.account == account_id) ||
                        (row.kind == journal_kind::transfer &&
                         (row.account == account_id || row.to_account == account_id)) ||
                        (row.kind == journal_kind::split && row.split_from > 0);
        if (in) moves.push_back(std::move(row));
    }
    // On one date a split first, then the shares come in before they go out, as the holdings
    // take them.
    const auto order = [account_id](const journal_row& row) {
        if (row.kind == journal_kind::split) return 0;
        const bool comes_in = row.kind == journal_kind::buy ||
                              (row.kind == journal_kind::transfer && row.to_account == account_id);
        return comes_in ? 1 : 2;
    };
    const auto adds = [account_id](const journal_row& row) {
        return row.kind == journal_kind::buy ||
               (row.kind == journal_kind::transfer && row.to_account == account_id);
    };
    // Each row kept has a trade date, so reading it is valid. The stable sort keeps the journal's
    // order among rows of the same date and rank.
    std::stable_sort(moves.begin(), moves.end(), [&](const journal_row& a, const journal_row& b) {
        if (*a.trade_date != *b.trade_date) return *a.trade_date < *b.trade_date;
        return order(a) < order(b);
    });
    std::int64_t shares = 0;
    std::optional<std::chrono::year> first;
    for (const journal_row& row : moves) {
        if (row.kind == journal_kind::split) {
            // Multiplied before dividing, so only the final fraction is dropped: 101 shares split
            // 2 to 3 become 151.
            shares = wide_mul(shares, row.split_to) / row.split_from;
        } else if (adds(row)) {
            // The year is taken only when shares come in to an empty holding. Buying 100 in 2015,
            // selling them in 2016 and buying 50 in 2018 gives 2018; a further buy in 2019 leaves
            // it so.
            if (shares <= 0) first = row.trade_date->year();
            shares = wide_add(shares, row.shares);
        } else {
            shares = wide_sub(shares, row.shares);
        }
    }
    if (shares <= 0 || !first) return std::nullopt;
    return old_nisa_last_year(held_in->kind, *first);
}

transfer_result old_nisa_end_move(const std::vector<journal_row>& rows,
                                  const std::vector<account>& accounts, std::int64_t from_account,
                                  std::int64_t to_account, const std::string& code,
                                  std::chrono::year_month_day day, std::int64_t price) {
    const account* from = find_account(accounts, from_account);
    const account* to = find_account(accounts, to_account);
    // Account 0 is not found by find_account, so shares can't go to the holdings in no account
    // this way. Closed accounts are left for transfer_of to refuse.
    if (!from || !is_old_nisa(from->kind) || !to || is_nisa(to->kind)) {
        transfer_result refused;
        refused.refusal = transfer_refusal::unknown_account;
        return refused;
    }
    // Stays 0 when none of the code is held, which transfer_of then refuses as no_shares.
    std::int64_t shares = 0;
    std::string name;
    for (const holding& h : work_out_holdings(rows, accounts))
        if (h.code == code && h.account == from_account) {
            shares = h.shares;
            name = h.name;
        }
    return transfer_of(rows, accounts, {code, name, shares, from_account, to_account, day, price});
}

} // namespace torumea
