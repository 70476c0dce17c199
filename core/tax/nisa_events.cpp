/*
 * Replays the journal's rows that touch the new NISA's accounts and turns each buy and sale there
 * into a room event at book value. The rows in effect are filtered, sorted by trade date and then
 * run against one holding per account and code, from which a sale takes its book value. Transfers
 * and splits change the holdings but yield no event. The order matters, since each pro rata figure
 * is worked out from what the rows before it left.
 */
#include "core/tax/nisa_events.h"

#include "core/numbers/numbers.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace torumea {

namespace {

// Within a date: splits first, then buys and shares moved in, then sales and shares moved out.
int order_in_day(const journal_row& row) {
    switch (row.kind) {
    case journal_kind::split:
        return 0;
    case journal_kind::buy:
        return 1;
    default:
        return 2;
    }
}

struct held_book {
    std::int64_t shares = 0;
    std::int64_t book = 0;
};

// Takes `count` of the shares held (no more than are held): the shares taken and their book value.
held_book take(held_book& held, std::int64_t count) {
    held_book taken;
    // A negative count takes nothing, and 300 asked of a holding of 200 takes 200, so the holding
    // never falls below 0 here.
    taken.shares = std::clamp<std::int64_t>(count, 0, held.shares);
    // Taking every share hands over the whole book value, so no yen of rounding stays behind, and
    // an empty holding never reaches pro_rata with 0 shares to divide by.
    taken.book =
        taken.shares == held.shares ? held.book : pro_rata(held.book, taken.shares, held.shares);
    held.shares -= taken.shares;
    held.book -= taken.book;
    return taken;
}

} // namespace

std::vector<nisa_event> nisa_events_of(const std::vector<journal_row>& rows,
                                       const std::vector<account>& accounts) {
    std::map<std::int64_t, bool> growth_of; // the new NISA's accounts: whether 成長投資枠
    // Being in the map marks an account as the new NISA's; the value only tells which 枠 its events
    // use.
    for (const account& a : accounts)
        if (takes_new_nisa_room(a.kind)) growth_of[a.id] = a.kind == account_kind::nisa_growth;
    std::vector<journal_row> counted;
    for (journal_row& row : in_effect(rows)) {
        // The sort and the events below dereference the trade date unchecked, so undated rows must
        // go here.
        if (!row.trade_date || row.code.empty()) continue;
        const bool in_nisa = growth_of.count(row.account) > 0;
        const bool moved =
            row.kind == journal_kind::transfer && (in_nisa || growth_of.count(row.to_account) > 0);
        if (row.kind == journal_kind::split || moved ||
            (in_nisa && (row.kind == journal_kind::buy || row.kind == journal_kind::sell)))
            counted.push_back(std::move(row));
    }
    // Stable, so that rows of one date and one rank keep the order in_effect gave them.
    std::stable_sort(counted.begin(), counted.end(),
                     [](const journal_row& a, const journal_row& b) {
                         if (*a.trade_date != *b.trade_date) return *a.trade_date < *b.trade_date;
                         return order_in_day(a) < order_in_day(b);
                     });
    std::map<std::pair<std::int64_t, std::string>, held_book> held;
    std::vector<nisa_event> events;
    for (const journal_row& row : counted) {
        switch (row.kind) {
        case journal_kind::buy: {
            held_book& h = held[{row.account, row.code}];
            h.shares = wide_add(h.shares, row.shares);
            h.book = wide_add(h.book, row.amount);
            events.push_back({*row.trade_date, growth_of[row.account], false, row.amount});
            break;
        }
        case journal_kind::sell: {
            // A sale with nothing held still yields an event, with a book value of 0.
            const held_book sold = take(held[{row.account, row.code}], row.shares);
            events.push_back({*row.trade_date, growth_of[row.account], true, sold.book});
            break;
        }
        case journal_kind::transfer: {
            // The book value goes with the shares, into a NISA account too: no room is used.
            const auto from = held.find({row.account, row.code});
            const held_book moved =
                from == held.end() ? held_book{} : take(from->second, row.shares);
            if (growth_of.count(row.to_account)) {
                held_book& to = held[{row.to_account, row.code}];
                to.shares = wide_add(to.shares, moved.shares);
                to.book = wide_add(to.book, moved.book);
            }
            break;
        }
        case journal_kind::split:
            // A split reaches the code's holding in each account and leaves the book value alone.
            // Multiplying first keeps the fraction: 101 shares at 2 to 1 become 50.
            if (row.split_from > 0 && row.split_to > 0)
                for (auto& [key, h] : held)
                    if (key.second == row.code)
                        h.shares = wide_mul(h.shares, row.split_to) / row.split_from;
            break;
        default:
            break;
        }
    }
    return events;
}

} // namespace torumea
