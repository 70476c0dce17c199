#include "core/tax/year_report.h"

#include "core/numbers/numbers.h"
#include "core/tax/holdings.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace torumea {

namespace {

using std::chrono::year_month_day;

// A date the journal could not have written counts as none.
std::optional<year_month_day> valid(const std::optional<year_month_day>& date) {
    if (date && date->ok()) return date;
    return std::nullopt;
}

std::optional<year_month_day> settled_of(const journal_row& row) {
    if (row.kind != journal_kind::sell) return std::nullopt;
    if (const auto settled = valid(row.settle_date)) return settled;
    return valid(row.trade_date);
}

int year_of(year_month_day date) {
    return static_cast<int>(date.year());
}

// A sale as the return counts it: a sale of a holding at the holding's 取得費, whatever the
// row was worked out from.
statement_sale statement_sale_of(const journal_row& row, year_month_day settled,
                                 const sale_costs& costs) {
    const auto held = costs.find(row.seq);
    const std::int64_t cost = held != costs.end() ? held->second : row.position_cost;
    return {settled, row.amount, cost, wide_add(row.commission, row.consumption_tax),
            withheld(row)};
}

struct dated_sale {
    int day; // days since the epoch, for the order
    statement_sale sale;
    const journal_row* row;
};

struct journal_sales {
    std::optional<int> first_year; // of any dated row
    // The sales of the years asked for, in settlement order, then in the order posted.
    std::map<int, std::vector<dated_sale>> by_year;
    // The dividends of the years asked for, by the year they were paid, in the order posted.
    std::map<int, std::vector<const journal_row*>> dividends_by_year;
};

std::optional<year_month_day> paid_of(const journal_row& row) {
    if (const auto paid = valid(row.settle_date)) return paid;
    return valid(row.trade_date);
}

// One pass over the rows, which are many and large: what the statement needs of them is taken
// here once.
journal_sales collect(const std::vector<journal_row>& rows, int to,
                      const std::vector<account>& known = {}) {
    journal_sales found;
    const sale_costs costs = costs_of_sales(rows, known);
    std::optional<int>& first = found.first_year;
    for (const journal_row& row : rows) {
        // A row's settlement never comes before its trade.
        const std::optional<year_month_day> dated =
            valid(row.trade_date) ? row.trade_date : valid(row.settle_date);
        if (dated && (!first || year_of(*dated) < *first)) first = year_of(*dated);
        if (row.kind == journal_kind::dividend) {
            if (const auto paid = paid_of(row); paid && year_of(*paid) <= to)
                found.dividends_by_year[year_of(*paid)].push_back(&row);
            continue;
        }
        if (row.kind != journal_kind::sell) continue;
        const std::optional<year_month_day> settled = settled_of(row);
        if (!settled || year_of(*settled) > to) continue;
        found.by_year[year_of(*settled)].push_back(
            {static_cast<int>(std::chrono::sys_days{*settled}.time_since_epoch().count()),
             statement_sale_of(row, *settled, costs), &row});
    }
    const auto by_day = [](const dated_sale& a, const dated_sale& b) { return a.day < b.day; };
    for (auto& [y, sales] : found.by_year)
        if (!std::is_sorted(sales.begin(), sales.end(), by_day))
            std::stable_sort(sales.begin(), sales.end(), by_day);
    return found;
}

std::vector<statement_sale> statement_sales(const std::vector<dated_sale>& sales) {
    std::vector<statement_sale> out;
    out.reserve(sales.size());
    for (const dated_sale& sale : sales) out.push_back(sale.sale);
    return out;
}

void add_to(sale_totals& totals, const sale_line& line) {
    totals.shares = wide_add(totals.shares, line.shares);
    totals.proceeds = wide_add(totals.proceeds, line.proceeds);
    totals.cost = wide_add(totals.cost, line.cost);
    totals.fees = wide_add(totals.fees, line.fees);
    totals.net = wide_add(totals.net, line.net);
}

sale_group group_of(const std::vector<sale_line>& lines, bool withheld) {
    std::map<std::string, security_totals> by_code;
    sale_group group;
    for (const sale_line& line : lines) {
        if (line.withheld != withheld) continue;
        security_totals& security = by_code[line.code];
        security.code = line.code;
        if (!line.name.empty() || security.name.empty()) security.name = line.name;
        add_to(security.totals, line);
        add_to(group.total, line);
    }
    group.securities.reserve(by_code.size());
    for (auto& [code, security] : by_code) group.securities.push_back(std::move(security));
    return group;
}

year_sales lines_of(const std::vector<dated_sale>& sales) {
    year_sales year;
    const std::vector<statement_sale> counted = statement_sales(sales);
    const std::vector<withholding_step> steps = broker_withholding(counted);
    year.sales.reserve(sales.size());
    for (std::size_t i = 0; i < sales.size(); ++i) {
        const journal_row& row = *sales[i].row;
        sale_line line;
        line.seq = row.seq;
        line.settled = counted[i].settled;
        line.traded = row.trade_date.value_or(line.settled);
        line.code = row.code;
        line.name = row.name;
        line.shares = row.shares;
        line.proceeds = counted[i].proceeds;
        line.cost = counted[i].cost;
        line.fees = counted[i].fees;
        line.net = wide_sub(wide_sub(line.proceeds, line.cost), line.fees);
        line.withheld = counted[i].withheld;
        line.journal_tax = line.withheld ? row.transfer_tax : 0;
        line.broker = steps[i];
        year.journal_withheld = wide_add(year.journal_withheld, line.journal_tax);
        year.broker_withheld =
            wide_add(year.broker_withheld, wide_add(steps[i].national, steps[i].local));
        const unsigned month = static_cast<unsigned>(line.settled.month());
        year.monthly_net[month - 1] = wide_add(year.monthly_net[month - 1], line.net);
        add_to(year.total, line);
        year.sales.push_back(std::move(line));
    }
    std::int64_t running = 0;
    for (std::size_t m = 0; m < 12; ++m)
        year.running_net[m] = running = wide_add(running, year.monthly_net[m]);
    year.withheld = group_of(year.sales, true);
    year.own_return = group_of(year.sales, false);
    return year;
}

bool declares(const year_marks& marks, std::int64_t account) {
    return std::find(marks.declared.begin(), marks.declared.end(), account) != marks.declared.end();
}

// The year's accounts: without accounts, the withheld postings and those for the own return,
// then the dividends typed for the year.
std::vector<statement_account> accounts_of(const std::vector<dated_sale>& sales,
                                           const std::vector<const journal_row*>& dividends,
                                           const year_boxes& boxes, const year_marks& marks,
                                           const std::vector<account>& known) {
    // The postings of an account the journal knows go to that account, by id.
    std::map<std::int64_t, statement_account> by_account;
    const auto account_of = [&](const journal_row& row) -> statement_account* {
        if (row.account == 0) return nullptr;
        const auto found = std::find_if(known.begin(), known.end(),
                                        [&](const account& a) { return a.id == row.account; });
        if (found == known.end()) return nullptr;
        statement_account& a = by_account[found->id];
        a.id = found->id;
        a.name = found->name;
        a.account.kind = found->kind;
        a.account.dividends_in_account = found->dividends_in_account;
        a.account.declared =
            found->kind != account_kind::specified_withheld || declares(marks, a.id);
        return &a;
    };
    statement_account withheld_pool, own_pool;
    withheld_pool.account.kind = account_kind::specified_withheld;
    withheld_pool.account.declared = declares(marks, 0);
    own_pool.account.kind = account_kind::specified;
    own_pool.account.declared = true;
    for (const dated_sale& sale : sales) {
        const statement_sale& s = sale.sale;
        statement_account* in = account_of(*sale.row);
        (in           ? *in
         : s.withheld ? withheld_pool
                      : own_pool)
            .account.sales.push_back({s.settled, s.proceeds, s.cost, s.fees});
    }
    for (const journal_row* row : dividends) {
        const return_dividend d{*paid_of(*row), row->amount, row->transfer_tax, row->local_tax};
        statement_account* in = account_of(*row);
        (in ? *in : withheld(*row) ? withheld_pool : own_pool).account.dividends.push_back(d);
    }
    std::vector<statement_account> accounts;
    for (auto& [id, a] : by_account) accounts.push_back(std::move(a));
    for (statement_account* pool : {&withheld_pool, &own_pool})
        if (!pool->account.sales.empty() || !pool->account.dividends.empty())
            accounts.push_back(std::move(*pool));
    if (boxes.dividends != 0 || boxes.dividend_tax != 0 || boxes.dividend_local_tax != 0) {
        statement_account elsewhere;
        elsewhere.elsewhere = true;
        elsewhere.account.kind = account_kind::general;
        elsewhere.account.declared = true;
        elsewhere.account.dividends.push_back(
            {{}, boxes.dividends, boxes.dividend_tax, boxes.dividend_local_tax});
        accounts.push_back(std::move(elsewhere));
    }
    return accounts;
}

return_inputs inputs_of(const std::vector<statement_account>& accounts, carried_losses carried) {
    return_inputs in{{}, carried};
    in.accounts.reserve(accounts.size());
    for (const statement_account& a : accounts) in.accounts.push_back(a.account);
    return in;
}

std::int64_t total_of(const carried_losses& losses) {
    return wide_add(wide_add(losses.three_years_ago, losses.two_years_ago), losses.last_year);
}

std::int64_t to_pay(const tax_return& r) {
    return wide_add(r.national_balance, r.local_balance);
}

std::vector<declare_advice> advice_of(const std::vector<statement_account>& accounts,
                                      carried_losses carried, const tax_return& now) {
    std::vector<declare_advice> advice;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const return_account& a = accounts[i].account;
        if (a.kind != account_kind::specified_withheld) continue;
        if (a.sales.empty() && a.dividends.empty()) continue;
        return_inputs switched = inputs_of(accounts, carried);
        switched.accounts[i].declared = !a.declared;
        const tax_return other = work_out_return(switched);
        advice.push_back({i, a.declared, wide_sub(to_pay(other), to_pay(now)),
                          wide_sub(total_of(other.carried_out), total_of(now.carried_out))});
    }
    return advice;
}

// The return's declared figures in the schedule's terms.
year_inputs declared_inputs(const std::vector<statement_account>& accounts,
                            carried_losses carried) {
    year_inputs in{{}, 0, 0, carried};
    for (const statement_account& a : accounts) {
        if (!in_return(a.account)) continue;
        const bool withheld = a.account.kind == account_kind::specified_withheld;
        for (const return_sale& sale : a.account.sales)
            in.sales.push_back({sale.settled, sale.proceeds, sale.cost, sale.fees, withheld});
        for (const return_dividend& d : a.account.dividends)
            in.dividends = wide_add(in.dividends, d.gross);
    }
    return in;
}

} // namespace

carried_losses carried_of(const year_boxes& boxes) {
    return {boxes.carried_3, boxes.carried_2, boxes.carried_1};
}

year_sales sales_of_year(const std::vector<journal_row>& rows, int year) {
    return lines_of(collect(rows, year).by_year[year]);
}

year_report report_of_year(const std::vector<journal_row>& rows, int year,
                           const boxes_of_year& boxes, const marks_of_year& marks,
                           const std::vector<account>& known) {
    journal_sales found = collect(rows, year, known);
    const auto marks_of = [&marks](int y) { return marks ? marks(y) : year_marks{}; };
    year_report report;
    report.year = year;
    report.first_year = found.first_year.value_or(year);
    report.carried_typed = year <= report.first_year;
    const int from = std::min(year, report.first_year);

    // A loss carries on only through years whose return was filed.
    carried_losses carried = carried_of(boxes(from));
    for (int y = from; y < year; ++y) {
        const year_marks marked = marks_of(y);
        const std::vector<statement_account> accounts =
            accounts_of(found.by_year[y], found.dividends_by_year[y], boxes(y), marked, known);
        const carried_losses out = work_out_return(inputs_of(accounts, carried)).carried_out;
        carried = marked.filed ? out : carried_losses{0, 0, 0};
        if (y == year - 1) report.carried_from_filed = marked.filed;
    }
    const year_boxes own = boxes(year);
    if (report.carried_typed) {
        carried = carried_of(own);
        report.carried_from_filed = true;
    }

    const std::vector<dated_sale>& sales = found.by_year[year];
    report.marks = marks_of(year);
    report.sales = lines_of(sales);
    report.accounts = accounts_of(sales, found.dividends_by_year[year], own, report.marks, known);
    report.result = work_out_return(inputs_of(report.accounts, carried));
    report.advice = advice_of(report.accounts, carried, report.result);
    report.inputs = declared_inputs(report.accounts, carried);
    report.statement = work_out_year(report.inputs);
    report.offsets = offsets_of(report.inputs);
    return report;
}

std::vector<int> statement_years(const std::vector<journal_row>& rows, int today) {
    const journal_sales found = collect(rows, std::numeric_limits<int>::max());
    int last = today;
    if (!found.by_year.empty()) last = std::max(last, found.by_year.rbegin()->first);
    std::vector<int> years;
    for (int y = std::min(found.first_year.value_or(today), last); y <= last; ++y)
        years.push_back(y);
    return years;
}

year_report_run run_year_report(const std::vector<journal_row>& rows, int year,
                                const boxes_of_year& boxes, const marks_of_year& marks,
                                const std::vector<account>& known) {
    try {
        return {report_of_year(rows, year, boxes, marks, known), false};
    } catch (const calc_error&) {
        year_report empty;
        empty.year = year;
        return {empty, true};
    }
}

} // namespace torumea
