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
};

// One pass over the rows, which are many and large: what the statement needs of them is taken
// here once.
journal_sales collect(const std::vector<journal_row>& rows, int to) {
    journal_sales found;
    const sale_costs costs = costs_of_sales(rows);
    std::optional<int>& first = found.first_year;
    for (const journal_row& row : rows) {
        // A row's settlement never comes before its trade.
        const std::optional<year_month_day> dated =
            valid(row.trade_date) ? row.trade_date : valid(row.settle_date);
        if (dated && (!first || year_of(*dated) < *first)) first = year_of(*dated);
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

year_inputs inputs_of(std::vector<statement_sale> sales, const year_boxes& boxes,
                      carried_losses carried_in) {
    return {std::move(sales), boxes.dividends, boxes.dividend_tax, carried_in};
}

} // namespace

carried_losses carried_of(const year_boxes& boxes) {
    return {boxes.carried_3, boxes.carried_2, boxes.carried_1};
}

year_sales sales_of_year(const std::vector<journal_row>& rows, int year) {
    return lines_of(collect(rows, year).by_year[year]);
}

year_report report_of_year(const std::vector<journal_row>& rows, int year,
                           const boxes_of_year& boxes) {
    journal_sales found = collect(rows, year);
    year_report report;
    report.year = year;
    report.first_year = found.first_year.value_or(year);
    report.carried_typed = year <= report.first_year;
    const int from = std::min(year, report.first_year);

    carried_losses carried = carried_of(boxes(from));
    for (int y = from; y < year; ++y) {
        const year_inputs in = inputs_of(statement_sales(found.by_year[y]), boxes(y), carried);
        carried = work_out_year(in).carried_out;
    }
    const year_boxes own = boxes(year);
    if (report.carried_typed) carried = carried_of(own);

    const std::vector<dated_sale>& sales = found.by_year[year];
    report.sales = lines_of(sales);
    report.inputs = inputs_of(statement_sales(sales), own, carried);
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
                                const boxes_of_year& boxes) {
    try {
        return {report_of_year(rows, year, boxes), false};
    } catch (const calc_error&) {
        year_report empty;
        empty.year = year;
        return {empty, true};
    }
}

} // namespace torumea
