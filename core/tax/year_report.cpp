/*
 * Gathers the journal's sales and dividends by the year they were settled or paid, and builds a
 * year's tax report from them. collect sorts the rows into years, lines_of makes the sale lines
 * and their totals, and accounts_of groups the same figures by account. report_from first works
 * through the earlier years to find the loss carried in, then works out the year itself. Earlier
 * years come either from the rows or from sums built up by add_to_sums, so both paths must count a
 * row alike. The guarded runs turn a calc_error into an empty, failed report.
 */
#include "core/tax/year_report.h"

#include "core/numbers/numbers.h"
#include "core/tax/holdings.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

namespace torumea {

namespace {

using std::chrono::year_month_day;

// A date the journal could not have written counts as none.
std::optional<year_month_day> valid(const std::optional<year_month_day>& date) {
    // A date such as 30 February can be held by the type but is not ok(), and would break the day
    // and month arithmetic later.
    if (date && date->ok()) return date;
    return std::nullopt;
}

// The date that decides a sale's tax year: a sale traded on 30 December and settled on 4 January
// belongs to the new year. The trade date stands in when no valid settlement date is there;
// without either, or for another kind of row, there is none.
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
    // Costs are looked up by the row's seq; a sale without an entry keeps the cost its own row
    // recorded.
    const auto held = costs.find(row.seq);
    const std::int64_t cost = held != costs.end() ? held->second : row.position_cost;
    return {settled, row.amount, cost, wide_add(row.commission, row.consumption_tax),
            withheld(row)};
}

// The row pointer leads into the caller's rows, which must stay alive and unmoved as long as this
// is used.
struct dated_sale {
    int day; // days since the epoch, for the order
    statement_sale sale;
    const journal_row* row;
};

// Both maps point into the rows given to collect, and hold only years that have something in them.
struct journal_sales {
    std::optional<int> first_year; // of any dated row
    // The sales of the years asked for, in settlement order, then in the order posted.
    std::map<int, std::vector<dated_sale>> by_year;
    // The dividends of the years asked for, by the year they were paid, in the order posted.
    std::map<int, std::vector<const journal_row*>> dividends_by_year;
};

// The same fallback as settled_of, but without a look at the row's kind: the callers pick out the
// dividends.
std::optional<year_month_day> paid_of(const journal_row& row) {
    if (const auto paid = valid(row.settle_date)) return paid;
    return valid(row.trade_date);
}

// One pass over the rows, which are many and large: what the statement needs of them is taken
// here once.
journal_sales collect(const std::vector<journal_row>& rows, int to, const sale_costs& costs) {
    journal_sales found;
    std::optional<int>& first = found.first_year;
    for (const journal_row& row : rows) {
        // A row's settlement never comes before its trade.
        const std::optional<year_month_day> dated =
            valid(row.trade_date) ? row.trade_date : valid(row.settle_date);
        // Taken before the kind and year are looked at, so a buy, or a row later than `to`, can
        // set the first year too.
        if (dated && (!first || year_of(*dated) < *first)) first = year_of(*dated);
        if (row.kind == journal_kind::dividend) {
            // A dividend with no valid date, or paid after `to`, is left out without an error.
            if (const auto paid = paid_of(row); paid && year_of(*paid) <= to)
                found.dividends_by_year[year_of(*paid)].push_back(&row);
            continue;
        }
        if (row.kind != journal_kind::sell) continue;
        const std::optional<year_month_day> settled = settled_of(row);
        // Earlier years are kept, since the carried losses may have to be worked out from them.
        if (!settled || year_of(*settled) > to) continue;
        found.by_year[year_of(*settled)].push_back(
            {static_cast<int>(std::chrono::sys_days{*settled}.time_since_epoch().count()),
             statement_sale_of(row, *settled, costs), &row});
    }
    // By settlement date, then in the order posted, whatever order the rows were given in.
    const auto by_day = [](const dated_sale& a, const dated_sale& b) {
        // The seq breaks ties, so sales settled on one day come out the same whatever order the
        // rows arrive in.
        return std::tie(a.day, a.row->seq) < std::tie(b.day, b.row->seq);
    };
    // The check spares a sort when the rows already came in order.
    for (auto& [y, sales] : found.by_year)
        if (!std::is_sorted(sales.begin(), sales.end(), by_day))
            std::sort(sales.begin(), sales.end(), by_day);
    const auto by_seq = [](const journal_row* a, const journal_row* b) { return a->seq < b->seq; };
    for (auto& [y, dividends] : found.dividends_by_year)
        if (!std::is_sorted(dividends.begin(), dividends.end(), by_seq))
            std::sort(dividends.begin(), dividends.end(), by_seq);
    return found;
}

// Drops the day and the row but keeps the order, so an index means the same sale in both lists.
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

// Adds up the lines of one kind, withheld or not, by security. The map brings the securities out
// in code order, whatever order they were sold in.
sale_group group_of(const std::vector<sale_line>& lines, bool withheld) {
    std::map<std::string, security_totals> by_code;
    sale_group group;
    for (const sale_line& line : lines) {
        if (line.withheld != withheld) continue;
        security_totals& security = by_code[line.code];
        security.code = line.code;
        // The last name that is not empty wins. With the lines in settlement order, a renamed
        // security shows its latest name, and a later line without a name does not wipe it.
        if (!line.name.empty() || security.name.empty()) security.name = line.name;
        add_to(security.totals, line);
        add_to(group.total, line);
    }
    group.securities.reserve(by_code.size());
    for (auto& [code, security] : by_code) group.securities.push_back(std::move(security));
    return group;
}

// Builds the lines, the totals, the months and the two groups in one go. It expects the sales of a
// single year, already in settlement order.
year_sales lines_of(const std::vector<dated_sale>& sales) {
    year_sales year;
    const std::vector<statement_sale> counted = statement_sales(sales);
    // The whole year is passed at once and the steps are read back by index, so `counted`, `steps`
    // and `sales` must stay parallel.
    const std::vector<withholding_step> steps = broker_withholding(counted);
    year.sales.reserve(sales.size());
    for (std::size_t i = 0; i < sales.size(); ++i) {
        const journal_row& row = *sales[i].row;
        sale_line line;
        line.seq = row.seq;
        line.account = row.account;
        line.settled = counted[i].settled;
        // A sale without a trade date shows its settlement date in both columns.
        line.traded = row.trade_date.value_or(line.settled);
        line.code = row.code;
        line.name = row.name;
        line.shares = row.shares;
        line.proceeds = counted[i].proceeds;
        line.cost = counted[i].cost;
        line.fees = counted[i].fees;
        // Net is proceeds less cost and fees: 500,000 less 420,000 and 1,000 is 79,000.
        line.net = wide_sub(wide_sub(line.proceeds, line.cost), line.fees);
        line.withheld = counted[i].withheld;
        // A tax recorded on a sale for the own return was not withheld, so it stays out of the
        // sum.
        line.journal_tax = line.withheld ? row.transfer_tax : 0;
        line.broker = steps[i];
        year.journal_withheld = wide_add(year.journal_withheld, line.journal_tax);
        year.broker_withheld =
            wide_add(year.broker_withheld, wide_add(steps[i].national, steps[i].local));
        // The settlement date passed ok(), so the month is 1 to 12 and the index 0 to 11.
        const unsigned month = static_cast<unsigned>(line.settled.month());
        year.monthly_net[month - 1] = wide_add(year.monthly_net[month - 1], line.net);
        add_to(year.total, line);
        year.sales.push_back(std::move(line));
    }
    std::int64_t running = 0;
    // Each month holds the net from January on: 100 in January and -30 in February give 100, then
    // 70, and a month without sales repeats the one before.
    for (std::size_t m = 0; m < 12; ++m)
        year.running_net[m] = running = wide_add(running, year.monthly_net[m]);
    // The two calls split the lines by their withheld flag, so each sale is in exactly one group.
    year.withheld = group_of(year.sales, true);
    year.own_return = group_of(year.sales, false);
    return year;
}

bool declares(const year_marks& marks, std::int64_t account) {
    return std::find(marks.declared.begin(), marks.declared.end(), account) != marks.declared.end();
}

// The year's accounts as they are found: an account the journal knows by id, the rest by
// their tax_sw in the withheld postings and those for the own return, then the dividends typed
// for the year.
class accounts_builder {
public:
    // Keeps references to the marks and the known accounts, so both must outlive the builder.
    accounts_builder(const year_marks& marks, const std::vector<account>& known)
        : marks_(marks), known_(known) {
        withheld_pool_.account.kind = account_kind::specified_withheld;
        // The withheld pool has no account id of its own; 0 in the declared list stands for it.
        withheld_pool_.account.declared = declares(marks, 0);
        own_pool_.account.kind = account_kind::specified;
        own_pool_.account.declared = true;
    }
    // Finds or makes the account a posting belongs to, for the caller to add to. An id of 0, or
    // one not among the known accounts, falls to one of the two pools by its withheld flag; for a
    // known account the flag is ignored and its kind decides. The reference stays valid while
    // others are added, since map entries do not move.
    return_account& of(std::int64_t account, bool withheld) {
        if (account != 0) {
            const auto found =
                std::find_if(known_.begin(), known_.end(),
                             [&](const torumea::account& a) { return a.id == account; });
            if (found != known_.end()) {
                // Later calls for the same account write the same details again and leave its
                // sales and dividends as they are.
                statement_account& a = by_account_[found->id];
                a.id = found->id;
                a.name = found->name;
                a.account.kind = found->kind;
                a.account.dividends_in_account = found->dividends_in_account;
                a.account.declared =
                    found->kind != account_kind::specified_withheld || declares(marks_, a.id);
                return a.account;
            }
        }
        return (withheld ? withheld_pool_ : own_pool_).account;
    }
    // Hands the accounts over: those with an id in id order, then the pools, then the typed
    // dividends. It moves them out, so it is to be called once, last.
    std::vector<statement_account> finish(const year_boxes& boxes) {
        std::vector<statement_account> accounts;
        for (auto& [id, a] : by_account_) accounts.push_back(std::move(a));
        // A pool that received nothing is left out, so it does not show as an empty account.
        for (statement_account* pool : {&withheld_pool_, &own_pool_})
            if (!pool->account.sales.empty() || !pool->account.dividends.empty())
                accounts.push_back(std::move(*pool));
        // One box that is not 0 is enough, so a tax typed without a dividend still reaches the
        // return.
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

private:
    const year_marks& marks_;
    const std::vector<account>& known_;
    std::map<std::int64_t, statement_account> by_account_;
    statement_account withheld_pool_, own_pool_;
};

return_dividend dividend_of(const journal_row& row) {
    // The date is dereferenced unchecked: only rows that collect kept, which have one, may come
    // here.
    return {*paid_of(row), row.amount, row.transfer_tax, row.local_tax};
}

std::vector<statement_account> accounts_of(const std::vector<dated_sale>& sales,
                                           const std::vector<const journal_row*>& dividends,
                                           const year_boxes& boxes, const year_marks& marks,
                                           const std::vector<account>& known) {
    accounts_builder found(marks, known);
    for (const dated_sale& sale : sales) {
        const statement_sale& s = sale.sale;
        // An account is created by its first posting, so known accounts without sales or dividends
        // in the year do not appear.
        found.of(sale.row->account, s.withheld)
            .sales.push_back({s.settled, s.proceeds, s.cost, s.fees});
    }
    for (const journal_row* row : dividends)
        found.of(row->account, withheld(*row)).dividends.push_back(dividend_of(*row));
    return found.finish(boxes);
}

// The same from a year's sums: each account's sales as one sale of their sums, its dividends
// as one dividend, which the return adds up alike.
std::vector<statement_account> accounts_of(const year_sums& sums, const year_boxes& boxes,
                                           const year_marks& marks,
                                           const std::vector<account>& known) {
    accounts_builder found(marks, known);
    for (const account_sums& s : sums.accounts) {
        // Skipped before the account is looked up, since the lookup alone would create it.
        if (s.sales == 0 && s.dividends == 0) continue;
        return_account& a = found.of(s.account, s.withheld);
        if (s.sales > 0) {
            // Several sums can land in one account, as when two unknown ids share a pool, so each
            // is added to a single sale started at 0 rather than put in its place. That sale has
            // no date.
            if (a.sales.empty()) a.sales.push_back({{}, 0, 0, 0});
            return_sale& sum = a.sales.front();
            sum.proceeds = wide_add(sum.proceeds, s.proceeds);
            sum.cost = wide_add(sum.cost, s.cost);
            sum.fees = wide_add(sum.fees, s.fees);
        }
        if (s.dividends > 0) {
            if (a.dividends.empty()) a.dividends.push_back({{}, 0, 0, 0});
            return_dividend& sum = a.dividends.front();
            // As with the sales, sums that share an account meet in one dividend.
            sum.gross = wide_add(sum.gross, s.gross);
            sum.national_withheld = wide_add(sum.national_withheld, s.national);
            sum.local_withheld = wide_add(sum.local_withheld, s.local);
        }
    }
    return found.finish(boxes);
}

// Copies the accounts, so a caller may change the inputs without touching the report's own list.
return_inputs inputs_of(const std::vector<statement_account>& accounts, carried_losses carried) {
    return_inputs in{{}, carried};
    in.accounts.reserve(accounts.size());
    for (const statement_account& a : accounts) in.accounts.push_back(a.account);
    return in;
}

std::int64_t total_of(const carried_losses& losses) {
    return wide_add(wide_add(losses.three_years_ago, losses.two_years_ago), losses.last_year);
}

// Both taxes together; a negative figure is a refund.
std::int64_t to_pay(const tax_return& r) {
    return wide_add(r.national_balance, r.local_balance);
}

// For each withheld account with sales or dividends, works out the whole return again with only
// that account's declaration switched. Each piece of advice compares with the return as marked
// now, so the differences of two accounts need not add up when both are switched.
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
        // The differences are the other choice less the present one: paying 30,000 instead of
        // 50,000 gives -20,000, so below 0 switching saves. In the last figure, above 0 means more
        // loss to carry forward.
        advice.push_back({i, a.declared, wide_sub(to_pay(other), to_pay(now)),
                          wide_sub(total_of(other.carried_out), total_of(now.carried_out))});
    }
    return advice;
}

// The return's declared figures in the schedule's terms.
year_inputs declared_inputs(const std::vector<statement_account>& accounts,
                            carried_losses carried) {
    // Follows in_return as work_out_return does, but keeps the sales apart where that one enters a
    // single net sale.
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

namespace {

// Each earlier year's accounts, with its boxes and marks.
using earlier_accounts =
    std::function<std::vector<statement_account>(int year, const year_boxes&, const year_marks&)>;

// The report of a year from its sales and dividends, the journal's first year and the
// accounts of each earlier year.
year_report report_from(const std::vector<dated_sale>& sales,
                        const std::vector<const journal_row*>& dividends, int year, int first_year,
                        const earlier_accounts& earlier, const boxes_of_year& boxes,
                        const marks_of_year& marks, const std::vector<account>& known) {
    // The marks function may be empty; each year then has default marks instead of a call that
    // would throw.
    const auto marks_of = [&marks](int y) { return marks ? marks(y) : year_marks{}; };
    year_report report;
    report.year = year;
    report.first_year = first_year;
    // In the journal's first year, or before it, no earlier rows can give the loss carried in, so
    // the typed boxes do.
    report.carried_typed = year <= report.first_year;
    // For a year before the first this is the year itself, and the loop below does not run.
    const int from = std::min(year, report.first_year);

    // A loss carries on only through years whose return was filed.
    carried_losses carried = carried_of(boxes(from));
    // Each year's carried-out losses are the next year's carried-in ones, so the years must run in
    // order. For 2024 with a first year of 2022, the 2022 boxes start the chain and 2022 and 2023
    // are worked out; if 2023 was not filed, 2024 starts from 0 whatever 2022 left.
    for (int y = from; y < year; ++y) {
        const year_marks marked = marks_of(y);
        const std::vector<statement_account> accounts = earlier(y, boxes(y), marked);
        const carried_losses out = work_out_return(inputs_of(accounts, carried)).carried_out;
        carried = marked.filed ? out : carried_losses{0, 0, 0};
        // Only the year just before is reported; an earlier unfiled year shows in the amounts
        // alone.
        if (y == year - 1) report.carried_from_filed = marked.filed;
    }
    const year_boxes own = boxes(year);
    // No earlier year was worked out here, so there is no unfiled one to report.
    if (report.carried_typed) {
        carried = carried_of(own);
        report.carried_from_filed = true;
    }

    report.marks = marks_of(year);
    report.sales = lines_of(sales);
    report.accounts = accounts_of(sales, dividends, own, report.marks, known);
    // From here on the order counts: the advice is measured against this result, and the statement
    // and offsets share the inputs made from the same accounts and carried losses.
    report.result = work_out_return(inputs_of(report.accounts, carried));
    report.advice = advice_of(report.accounts, carried, report.result);
    report.inputs = declared_inputs(report.accounts, carried);
    report.statement = work_out_year(report.inputs);
    report.offsets = offsets_of(report.inputs);
    return report;
}

// Only calc_error becomes a failed run; other exceptions pass through. The failed report holds
// nothing but its year, so the flag must be read before the figures.
year_report_run run_guarded(const std::function<year_report()>& work, int year) {
    try {
        return {work(), false};
    } catch (const calc_error&) {
        year_report empty;
        empty.year = year;
        return {empty, true};
    }
}

// Adds to a sum what is safe from overflow whatever order the figures are added in: false
// once the figures' magnitudes together pass 2^62.
bool add_magnitude(std::int64_t& magnitude, std::int64_t figure) {
    constexpr std::int64_t limit = std::int64_t{1} << 62;
    // The range is checked before the sign is turned, since the lowest 64-bit value has no
    // positive counterpart.
    if (figure <= -limit || figure >= limit) return false;
    magnitude += figure < 0 ? -figure : figure; // both below 2^62: no overflow
    // The magnitude has already grown when this is false, so the caller must give up the sums and
    // not go on adding.
    return magnitude < limit;
}

} // namespace

// Uses the rows alone, without known accounts, boxes or marks. A year without sales gives empty
// lines and totals of 0.
year_sales sales_of_year(const std::vector<journal_row>& rows, int year) {
    return lines_of(collect(rows, year, costs_of_sales(rows)).by_year[year]);
}

year_report report_of_year(const std::vector<journal_row>& rows, int year,
                           const boxes_of_year& boxes, const marks_of_year& marks,
                           const std::vector<account>& known) {
    // Not const, because looking up a year without postings adds an empty list for it.
    journal_sales found = collect(rows, year, costs_of_sales(rows, known));
    // Looking up an earlier year may add to the maps while report_from still holds the report
    // year's lists; that is sound because adding to a std::map leaves references to its other
    // entries valid.
    const earlier_accounts earlier = [&](int y, const year_boxes& typed, const year_marks& marked) {
        return accounts_of(found.by_year[y], found.dividends_by_year[y], typed, marked, known);
    };
    // A journal without any dated row takes the year itself as its first, so the losses carried in
    // are the typed ones.
    return report_from(found.by_year[year], found.dividends_by_year[year], year,
                       found.first_year.value_or(year), earlier, boxes, marks, known);
}

year_report_run run_year_report(const std::vector<journal_row>& rows, int year,
                                const boxes_of_year& boxes, const marks_of_year& marks,
                                const std::vector<account>& known) {
    return run_guarded([&] { return report_of_year(rows, year, boxes, marks, known); }, year);
}

// As run_year_report, but the earlier years come as ready sums, and the costs and the first year
// from the caller. Of the rows only the report year's postings are used, so the first year found
// among them plays no part.
year_report_run run_year_report_from(const std::vector<journal_row>& rows, const sale_costs& costs,
                                     int year, int first_year, const sums_of_year& earlier,
                                     const boxes_of_year& boxes, const marks_of_year& marks,
                                     const std::vector<account>& known) {
    return run_guarded(
        [&] {
            journal_sales found = collect(rows, year, costs);
            const earlier_accounts accounts = [&](int y, const year_boxes& typed,
                                                  const year_marks& marked) {
                return accounts_of(earlier(y), typed, marked, known);
            };
            return report_from(found.by_year[year], found.dividends_by_year[year], year, first_year,
                               accounts, boxes, marks, known);
        },
        year);
}

// Adds one row to its year's sums, so that the year can later be worked out without its rows. The
// caller picks the year, as the row's own date is only checked for being there. Once `exact` is
// false it stays so, and later rows are ignored.
void add_to_sums(year_sums& sums, const journal_row& row, const sale_costs& costs) {
    const bool sale = row.kind == journal_kind::sell;
    if (!sums.exact || (!sale && row.kind != journal_kind::dividend)) return;
    // Proceeds, cost and fees for a sale; gross, national and local tax for a dividend. The
    // targets below must keep the same order.
    std::int64_t figures[3] = {};
    try {
        if (sale) {
            const std::optional<year_month_day> settled = settled_of(row);
            // An undated row adds nothing and leaves the sums exact, since collect leaves it out
            // as well.
            if (!settled) return;
            const statement_sale counted = statement_sale_of(row, *settled, costs);
            figures[0] = counted.proceeds;
            figures[1] = counted.cost;
            figures[2] = counted.fees;
        } else {
            if (!paid_of(row)) return;
            figures[0] = row.amount;
            figures[1] = row.transfer_tax;
            figures[2] = row.local_tax;
        }
    } catch (const calc_error&) {
        sums.exact = false;
        return;
    }
    // A negative dividend fails the return: left to the full replay to say so.
    for (const std::int64_t figure : figures)
        sums.exact = sums.exact && (sale || figure >= 0) && add_magnitude(sums.magnitude, figure);
    // Checked before an account is touched, so a refused row leaves no part of itself in the sums.
    if (!sums.exact) return;
    const auto found =
        std::find_if(sums.accounts.begin(), sums.accounts.end(), [&](const account_sums& a) {
            return a.account == row.account && a.withheld == withheld(row);
        });
    account_sums& a = found != sums.accounts.end()
                          ? *found
                          : sums.accounts.emplace_back(account_sums{row.account, withheld(row)});
    std::int64_t* into[3] = {&a.gross, &a.national, &a.local};
    if (sale) {
        into[0] = &a.proceeds;
        into[1] = &a.cost;
        into[2] = &a.fees;
    }
    // The counts tell accounts_of whether there was anything at all, even where the figures add up
    // to 0.
    ++(sale ? a.sales : a.dividends);
    // Plain addition is enough: no sum can exceed the total magnitude, which add_magnitude has
    // just kept below 2^62.
    for (int i = 0; i < 3; ++i) *into[i] += figures[i];
}

// The year a row counts for when the journal's first year is sought. It takes the trade date
// first, as collect does, and the two must stay alike.
std::optional<int> dated_year_of(const journal_row& row) {
    const std::optional<year_month_day> dated =
        valid(row.trade_date) ? row.trade_date : valid(row.settle_date);
    if (!dated) return std::nullopt;
    return year_of(*dated);
}

// The year whose report a row enters, by settlement or payment, and none for other kinds. A sale
// traded in December 2024 and settled in January 2025 counts here for 2025, while dated_year_of
// gives 2024.
std::optional<int> counted_year_of(const journal_row& row) {
    std::optional<year_month_day> date;
    if (row.kind == journal_kind::sell) date = settled_of(row);
    if (row.kind == journal_kind::dividend) date = paid_of(row);
    if (!date) return std::nullopt;
    return year_of(*date);
}

std::vector<int> statement_years(const std::vector<journal_row>& rows, int today) {
    // Only the years are wanted, so no costs are passed and no year is cut off.
    const journal_sales found = collect(rows, std::numeric_limits<int>::max(), {});
    int last = today;
    // The map is in year order, so its last key is the latest year with a sale; one traded this
    // year may settle in the next.
    if (!found.by_year.empty()) last = std::max(last, found.by_year.rbegin()->first);
    std::vector<int> years;
    // With a first year of 2021, today in 2024 and a sale settled in 2025, the list is 2021 to
    // 2025. Taking the lower of the two starts keeps it from being empty when the first dated row
    // lies after `last`.
    for (int y = std::min(found.first_year.value_or(today), last); y <= last; ++y)
        years.push_back(y);
    return years;
}

} // namespace torumea
