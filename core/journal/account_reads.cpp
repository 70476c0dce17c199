#include "core/journal/account_reads.h"

#include "core/tax/year_report.h"

#include <algorithm>
#include <utility>

namespace torumea {

namespace {

void leave_out(std::vector<journal_row>& rows, std::int64_t seq) {
    if (seq != 0) std::erase_if(rows, [seq](const journal_row& row) { return row.seq == seq; });
}

// A withheld account's year to date from the rows of each security it sold in the year, read
// whole, one at a time: a sale's cost is its security's alone.
std::int64_t year_to_date_net_read(const journal& book, const std::vector<account>& accounts,
                                   std::int64_t account, std::chrono::year_month_day settle_date,
                                   std::int64_t leaving_out) {
    sale_nets nets;
    book.each_code(book.codes_sold(account, settle_date.year()),
                   [&](std::vector<journal_row>& rows) {
                       leave_out(rows, leaving_out);
                       add_year_to_date_sales(nets, rows, accounts, account, settle_date);
                   });
    return year_to_date_net_of(nets);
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

std::optional<account_context> account_context_in(journal& book, std::int64_t account,
                                                  std::chrono::year_month_day trade_date,
                                                  std::chrono::year_month_day settle_date,
                                                  std::int64_t leaving_out) {
    const std::vector<torumea::account> accounts = book.accounts();
    std::optional<account_context> context = bare_context_of(accounts, account);
    if (!context) return std::nullopt;
    if (withholds(context->kind)) {
        // Without a posting left out, the year's sales at the costs the statement's kept years
        // give them, which are the holdings'.
        std::optional<year_report_run> run;
        if (leaving_out == 0) run = book.statement_of_year(static_cast<int>(settle_date.year()));
        if (run && !run->beyond_range) {
            sale_nets nets;
            for (const sale_line& sale : run->report.sales.sales)
                if (sale.account == account && sale.settled <= settle_date)
                    nets[sale.seq] = sale.net;
            context->year_to_date_net = year_to_date_net_of(nets);
        } else {
            context->year_to_date_net =
                year_to_date_net_read(book, accounts, account, settle_date, leaving_out);
        }
    }
    if (takes_new_nisa_room(context->kind))
        context->room =
            nisa_room_in(trade_date.year(), nisa_events_in(book, accounts, leaving_out));
    return context;
}

} // namespace torumea
