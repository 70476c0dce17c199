/*
 * Works out from the journal's rows what a trade in one account depends on: the account's kind,
 * the net of its sales so far in the year where tax is withheld, and the new NISA room where that
 * applies. account_context_of starts from bare_context_of and fills in the other two parts. Sales
 * are picked by settlement date, while the NISA events come from replaying rows by trade date.
 */
#include "core/tax/account_context.h"

#include "core/numbers/numbers.h"
#include "core/tax/holdings.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace torumea {

namespace {

using std::chrono::year_month_day;

const account* find_account(const std::vector<account>& accounts, std::int64_t id) {
    const auto found = std::find_if(accounts.begin(), accounts.end(),
                                    [id](const account& a) { return a.id == id; });
    return found == accounts.end() ? nullptr : &*found;
}

// A missing or invalid settlement date falls back to the trade date; a sale with neither is left
// out of the year.
std::optional<year_month_day> settled_of(const journal_row& row) {
    if (row.settle_date && row.settle_date->ok()) return row.settle_date;
    if (row.trade_date && row.trade_date->ok()) return row.trade_date;
    return std::nullopt;
}

} // namespace

// The rows must already be those in effect, as account_context_of passes them, since the loop does
// not drop an undone sale. Entries are keyed by seq, so adding the same sale again replaces it
// instead of counting it twice.
void add_year_to_date_sales(sale_nets& nets, const std::vector<journal_row>& rows,
                            const std::vector<account>& accounts, std::int64_t id,
                            year_month_day settle_date) {
    const sale_costs costs = costs_of_sales(rows, accounts);
    for (const journal_row& row : rows) {
        if (row.kind != journal_kind::sell || row.account != id) continue;
        const std::optional<year_month_day> settled = settled_of(row);
        if (!settled || settled->year() != settle_date.year() || *settled > settle_date) continue;
        const auto held = costs.find(row.seq);
        const std::int64_t cost = held != costs.end() ? held->second : row.position_cost;
        // A sale of 120,000 with cost 100,000, commission 500 and tax 50 nets 19,450; a loss comes
        // out negative and lowers the year's sum.
        nets[row.seq] =
            wide_sub(wide_sub(row.amount, cost), wide_add(row.commission, row.consumption_tax));
    }
}

std::int64_t year_to_date_net_of(const sale_nets& nets) {
    std::int64_t net = 0;
    for (const auto& [seq, one] : nets) net = wide_add(net, one);
    return net;
}

std::optional<account_context> bare_context_of(const std::vector<account>& accounts,
                                               std::int64_t id) {
    const account* in = find_account(accounts, id);
    if (!in) return std::nullopt;
    account_context context;
    context.kind = in->kind;
    context.closed = in->closed;
    return context;
}

namespace {

// One security's shares and book value (price × shares, fees left out) in one NISA account.
struct book {
    std::int64_t shares = 0, value = 0;
    // The book value of `sold` shares: the value a share rounded up, never beyond the value.
    std::int64_t take(std::int64_t sold) {
        if (sold <= 0 || shares <= 0) return 0;
        sold = std::min(sold, shares);
        // With 3 shares worth 1,000 a share counts 334: selling 2 takes 668 and leaves 332 for the
        // last. The cap matters when rounding overshoots: 6 of 7 shares worth 10 would take 12, so
        // 10 is taken and the remaining share is worth 0.
        const std::int64_t unit = value / shares + (value % shares != 0 ? 1 : 0);
        const std::int64_t taken = std::min(value, wide_mul(unit, sold));
        shares -= sold;
        value -= taken;
        return taken;
    }
};

} // namespace

std::vector<nisa_event> nisa_events_of(const std::vector<journal_row>& all_rows,
                                       const std::vector<account>& accounts) {
    std::map<std::int64_t, bool> growth_of; // the new NISA's accounts: whether 成長投資枠
    for (const account& a : accounts)
        if (takes_new_nisa_room(a.kind)) growth_of[a.id] = a.kind == account_kind::nisa_growth;
    const std::vector<journal_row> kept = in_effect(all_rows);
    std::vector<const journal_row*> rows;
    for (const journal_row& row : kept) {
        if (row.code.empty() || !row.trade_date || !row.trade_date->ok()) continue;
        // Splits pass whatever their account, since they change the shares in every book of that
        // code. Buys and sells that pass are in accounts growth_of knows, so the lookups with []
        // below add no entry.
        if (row.kind == journal_kind::split || growth_of.contains(row.account) ||
            (row.kind == journal_kind::transfer && growth_of.contains(row.to_account)))
            rows.push_back(&row);
    }
    // The books depend on the replay order, so a row entered late still takes its place by trade
    // date. Within a day the kind decides, and the stable sort keeps the journal's order for the
    // rest.
    std::stable_sort(rows.begin(), rows.end(), [](const journal_row* a, const journal_row* b) {
        if (*a->trade_date != *b->trade_date) return *a->trade_date < *b->trade_date;
        return order_on_a_day(a->kind) < order_on_a_day(b->kind);
    });
    std::map<std::pair<std::int64_t, std::string>, book> books;
    std::vector<nisa_event> events;
    for (const journal_row* row : rows) {
        const year_month_day date = *row->trade_date;
        switch (row->kind) {
        case journal_kind::buy: {
            book& b = books[{row->account, row->code}];
            b.shares = wide_add(b.shares, std::max<std::int64_t>(row->shares, 0));
            b.value = wide_add(b.value, std::max<std::int64_t>(row->amount, 0));
            events.push_back(
                {date, growth_of[row->account], false, std::max<std::int64_t>(row->amount, 0)});
            break;
        }
        case journal_kind::sell: {
            book& b = books[{row->account, row->code}];
            events.push_back({date, growth_of[row->account], true, b.take(row->shares)});
            break;
        }
        case journal_kind::transfer: {
            const auto from = growth_of.find(row->account);
            if (from == growth_of.end()) break; // into the NISA: it takes only buys
            // Shares leave the source at book value and, when the target is a new NISA account
            // too, arrive with that value. No event is recorded, so nisa_room_in gets nothing to
            // count for a transfer.
            const std::int64_t value = books[{row->account, row->code}].take(row->shares);
            if (growth_of.contains(row->to_account)) {
                book& to = books[{row->to_account, row->code}];
                to.shares = wide_add(to.shares, row->shares);
                to.value = wide_add(to.value, value);
            }
            break;
        }
        case journal_kind::split:
            // Only the share count changes: 100 shares split 1 to 3 become 300 with the same
            // value, so a later sale takes about a third as much per share.
            for (auto& [key, b] : books)
                if (key.second == row->code && row->split_from > 0 && row->split_to > 0)
                    b.shares = wide_mul(b.shares, row->split_to) / row->split_from;
            break;
        default:
            break;
        }
    }
    return events;
}

std::optional<account_context> account_context_of(const std::vector<journal_row>& all_rows,
                                                  const std::vector<account>& accounts,
                                                  std::int64_t id, year_month_day trade_date,
                                                  year_month_day settle_date) {
    std::optional<account_context> context = bare_context_of(accounts, id);
    if (!context) return std::nullopt;
    const std::vector<journal_row> rows = in_effect(all_rows);
    if (withholds(context->kind)) {
        sale_nets nets;
        add_year_to_date_sales(nets, rows, accounts, id, settle_date);
        context->year_to_date_net = year_to_date_net_of(nets);
    }
    if (takes_new_nisa_room(context->kind)) {
        const std::vector<nisa_event> events = nisa_events_of(rows, accounts);
        context->room = nisa_room_in(trade_date.year(), events);
    }
    return context;
}

} // namespace torumea
