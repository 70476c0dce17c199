#include "core/journal/account_reads.h"

#include <algorithm>
#include <utility>

namespace torumea {

namespace {

void leave_out(std::vector<journal_row>& rows, std::int64_t seq) {
    if (seq != 0) std::erase_if(rows, [seq](const journal_row& row) { return row.seq == seq; });
}

} // namespace

std::vector<holding> holdings_without(journal& book, const journal_row& left_out) {
    std::vector<holding> held = book.holdings();
    // Holdings are a security's own: only its rows change without the posting.
    std::erase_if(held, [&](const holding& h) { return h.code == left_out.code; });
    std::vector<journal_row> rows = book.rows_of_codes({left_out.code});
    leave_out(rows, left_out.seq);
    for (holding& h : work_out_holdings(rows, book.accounts())) held.push_back(std::move(h));
    std::sort(held.begin(), held.end(), [](const holding& a, const holding& b) {
        return a.code != b.code ? a.code < b.code : a.account < b.account;
    });
    return held;
}

std::vector<nisa_event> nisa_events_in(const journal& book, const std::vector<account>& accounts,
                                       std::int64_t leaving_out) {
    std::vector<std::int64_t> ids;
    for (const account& a : accounts)
        if (takes_new_nisa_room(a.kind)) ids.push_back(a.id);
    if (ids.empty()) return {};
    // Every row the events read is posted in one of them, moved into one, or a split.
    std::vector<journal_row> rows = book.rows_in_accounts(ids);
    leave_out(rows, leaving_out);
    return nisa_events_of(rows, accounts);
}

std::optional<account_context> account_context_in(const journal& book, std::int64_t account,
                                                  std::chrono::year_month_day trade_date,
                                                  std::chrono::year_month_day settle_date,
                                                  std::int64_t leaving_out) {
    const std::vector<torumea::account> accounts = book.accounts();
    std::optional<account_context> context = bare_context_of(accounts, account);
    if (!context) return std::nullopt;
    if (withholds(context->kind)) {
        // A sale's cost is its security's alone: each security sold in the year is read
        // whole, one at a time.
        sale_nets nets;
        book.each_code(book.codes_sold(account, settle_date.year()),
                       [&](std::vector<journal_row>& rows) {
                           leave_out(rows, leaving_out);
                           add_year_to_date_sales(nets, rows, accounts, account, settle_date);
                       });
        context->year_to_date_net = year_to_date_net_of(nets);
    }
    if (takes_new_nisa_room(context->kind))
        context->room =
            nisa_room_in(trade_date.year(), nisa_events_in(book, accounts, leaving_out));
    return context;
}

} // namespace torumea
