/*
 * Sorts a year's sales from the journal into the accounts of the tax return, then hands them to
 * work_out_return. Sales are first grouped by account in a map, with two negative keys for the
 * rows in no account; each group is then taken out of the map in the order the return lists them,
 * and what remains belongs to unknown accounts.
 */
#include "core/tax/account_statement.h"

#include "core/numbers/numbers.h"
#include "core/tax/holdings.h"

#include <algorithm>
#include <map>
#include <optional>

namespace torumea {

namespace {

using std::chrono::year_month_day;

// A date that is not a real calendar day is treated as missing, so the sale falls back to its
// trade date; with neither, it counts in no year.
std::optional<year_month_day> settled_of(const journal_row& row) {
    if (row.settle_date && row.settle_date->ok()) return row.settle_date;
    if (row.trade_date && row.trade_date->ok()) return row.trade_date;
    return std::nullopt;
}

// The rows in no account, as two accounts of the return: withheld, and for the own return.
constexpr std::int64_t none_withheld = -1, none_own = -2;

} // namespace

std::vector<account_of_year> accounts_of_year(const std::vector<journal_row>& all_rows,
                                              const std::vector<account>& accounts, int year,
                                              bool declare_withheld) {
    const std::vector<journal_row> rows = in_effect(all_rows);
    // Worked out from the rows of all years, since shares sold in this year may have been bought
    // in an earlier one.
    const sale_costs costs = costs_of_sales(rows, accounts);
    std::map<std::int64_t, std::vector<return_sale>> sales_of; // by account, or the two above
    for (const journal_row& row : rows) {
        if (row.kind != journal_kind::sell) continue;
        const std::optional<year_month_day> settled = settled_of(row);
        // The settlement year decides: a sale traded on 30 December 2024 and settled on 6 January
        // 2025 counts in 2025.
        if (!settled || static_cast<int>(settled->year()) != year) continue;
        const auto held = costs.find(row.seq);
        const std::int64_t cost = held != costs.end() ? held->second : row.position_cost;
        // The negative keys share the map with the account ids, so no account may have -1 or -2 as
        // its id.
        const std::int64_t key = row.account != 0 ? row.account
                                 : withheld(row)  ? none_withheld
                                                  : none_own;
        sales_of[key].push_back(
            {*settled, row.amount, cost, wide_add(row.commission, row.consumption_tax)});
    }
    std::vector<account_of_year> out;
    const auto take = [&](std::int64_t key, std::int64_t id, account_kind kind,
                          bool dividends_in_account) {
        const auto found = sales_of.find(key);
        // An account without sales in the year gets no entry.
        if (found == sales_of.end()) return;
        std::vector<return_sale>& sales = found->second;
        std::stable_sort(
            sales.begin(), sales.end(), [](const return_sale& a, const return_sale& b) {
                return std::chrono::sys_days{a.settled} < std::chrono::sys_days{b.settled};
            });
        account_of_year of;
        of.account = id;
        of.sales.kind = kind;
        // Only a withheld account can be left undeclared; declare_withheld changes nothing for
        // other kinds.
        of.sales.declared = kind != account_kind::specified_withheld || declare_withheld;
        of.sales.dividends_in_account = dividends_in_account;
        of.sales.sales = std::move(sales);
        out.push_back(std::move(of));
        // Erasing marks the group as taken, which is how the unknown accounts are found at the
        // end.
        sales_of.erase(found);
    };
    for (const account& a : accounts) take(a.id, a.id, a.kind, a.dividends_in_account);
    take(none_withheld, 0, account_kind::specified_withheld, false);
    // The own return's rows in no account, and any of an account the accounts lack: taxed on
    // the return, never untaxed on a guess.
    take(none_own, 0, account_kind::specified, false);
    std::vector<std::int64_t> unknown;
    // The keys are copied first because take erases from the map, which would break a loop running
    // over it.
    for (const auto& [key, sales] : sales_of) unknown.push_back(key);
    for (const std::int64_t key : unknown) take(key, key, account_kind::specified, false);
    return out;
}

tax_return return_of_year(const std::vector<account_of_year>& accounts,
                          const carried_losses& carried_in) {
    return_inputs in;
    in.carried_in = carried_in;
    for (const account_of_year& of : accounts) in.accounts.push_back(of.sales);
    return work_out_return(in);
}

} // namespace torumea
