// The year's statement from the journal's rows: the year's sales as the return's schedule lists
// them, per security and in total, the broker's withholding beside what the journal recorded,
// the months for the chart, and the carried losses that the journal's earlier years feed.
#pragma once

#include "core/record/journal_facts.h"
#include "core/record/journal_row.h"
#include "core/tax/holdings.h"
#include "core/tax/tax_return.h"
#include "core/tax/year_statement.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace torumea {

// One sale of the year. Its year is that of its settlement date (受渡日).
struct sale_line {
    std::int64_t seq = 0;
    std::int64_t account = 0; // the row's; 0: none
    std::chrono::year_month_day traded{}, settled{};
    std::string code, name;
    std::int64_t shares = 0;
    std::int64_t proceeds = 0; // 譲渡による収入金額: price × shares
    std::int64_t cost = 0;     // 取得費: the position's cost as the sell run took it
    std::int64_t fees = 0; // 譲渡のための委託手数料: commission and its consumption tax
    std::int64_t net = 0;  // 差引金額
    bool withheld = false; // posted with tax withheld (tax_sw 0), else for the own return
    std::int64_t journal_tax = 0;  // the transfer tax the journal recorded, at the rate then set
    withholding_step broker{0, 0}; // what the broker withholds (or refunds) at this sale
};

struct sale_totals {
    std::int64_t shares = 0, proceeds = 0, cost = 0, fees = 0, net = 0;
};

struct security_totals {
    std::string code, name; // the latest name the year's sales used with the code
    sale_totals totals;
};

// The sales of one tax treatment, per security (by code) and in total.
struct sale_group {
    std::vector<security_totals> securities;
    sale_totals total;
};

struct year_sales {
    std::vector<sale_line> sales; // by settlement date, then in the order posted
    sale_group withheld, own_return;
    sale_totals total;
    std::int64_t journal_withheld = 0;          // the transfer tax recorded on the withheld sales
    std::int64_t broker_withheld = 0;           // the broker's national and local, year to date
    std::array<std::int64_t, 12> monthly_net{}; // 差引金額 by month of settlement
    std::array<std::int64_t, 12> running_net{}; // and its running total
};

// The sales among rows (rows in effect: in_effect) that settle in year. A sale without a
// settlement date counts by its trade date.
year_sales sales_of_year(const std::vector<journal_row>& rows, int year);

// What the user types per year (the journal keeps it): dividends taxed separately, the tax
// withheld from them, and the losses carried in from before the journal began.
using boxes_of_year = std::function<year_boxes(int year)>;

// What the user marked per year (the journal keeps it): declared withheld accounts, filed.
using marks_of_year = std::function<year_marks(int year)>;

// The carried losses of a year's boxes.
carried_losses carried_of(const year_boxes&);

// One account of the year's return: the postings of one account, or without accounts those
// withheld (id 0, withheld) and those for the own return; the dividends typed for the year are
// one more, of a general account (elsewhere).
struct statement_account {
    std::int64_t id = 0;    // 0: no account
    std::string name;       // the account's, as the user named it
    bool elsewhere = false; // the dividends typed for the year, received elsewhere
    return_account account{};
};

// Whether declaring (or not declaring) one withheld account would lower the tax.
struct declare_advice {
    std::size_t account = 0;       // its place in year_report::accounts
    bool declared = false;         // as the year stands
    std::int64_t tax_change = 0;   // 所得税 and 住民税 to pay, less refunds, were it switched
    std::int64_t carry_change = 0; // the loss carried to next year, were it switched
};

struct year_report {
    int year = 0;
    // The first year the journal holds a dated row; the losses carried into it and into years
    // before it come from the boxes, those of later years from the year before.
    int first_year = 0;
    bool carried_typed = true; // the carried losses are the boxes' (year <= first_year)
    // A later year carries only what a year marked filed left: false when the year before was
    // not marked, and nothing is carried in.
    bool carried_from_filed = true;
    year_marks marks;
    year_sales sales;
    std::vector<statement_account> accounts;
    tax_return result{};                // work_out_return of the accounts
    std::vector<declare_advice> advice; // one per withheld account with sales or dividends
    // The return's declared figures as the schedule lists them: the declared accounts' sales,
    // the declared dividends, the carried losses in.
    year_inputs inputs{};
    year_statement statement{};
    offset_lines offsets{};
};

// Works out one year from rows in effect; throws calc_error as work_out_return does. Without
// marks nothing is declared or filed. The postings of an account among `accounts` are that
// account's year; the others are told apart by their tax_sw as before accounts.
year_report report_of_year(const std::vector<journal_row>& rows, int year,
                           const boxes_of_year& boxes, const marks_of_year& marks = {},
                           const std::vector<account>& accounts = {});

// The same for the statement window: the report, or beyond_range with an empty report of the
// year when its figures go beyond what the sums can hold. The boxes' reading may throw.
struct year_report_run {
    year_report report;
    bool beyond_range = false;
};
year_report_run run_year_report(const std::vector<journal_row>& rows, int year,
                                const boxes_of_year& boxes, const marks_of_year& marks = {},
                                const std::vector<account>& accounts = {});

// One account's sales and dividends of a year summed, as a kept state of the journal keeps an
// earlier year (core/journal/kept_years.h): what the return and its carried losses take of them.
struct account_sums {
    std::int64_t account = 0; // the rows' account; 0: none
    bool withheld = false;    // their tax_sw, which places them when the account is not known
    std::int64_t sales = 0, proceeds = 0, cost = 0, fees = 0;
    std::int64_t dividends = 0, gross = 0, national = 0, local = 0;

    friend bool operator==(const account_sums&, const account_sums&) = default;
};
struct year_sums {
    std::vector<account_sums> accounts; // in the order first met
    // The sums give what the rows give, added in any order: their figures' magnitudes together
    // stay below 2^62, and no dividend is negative. Else the year is worked out from its rows.
    bool exact = true;
    std::int64_t magnitude = 0;
};
// Adds a sale settled (at its 取得費 in costs, else the row's cost) or a dividend paid, of rows
// in effect; other rows and rows without the year's date are left out.
void add_to_sums(year_sums&, const journal_row&, const sale_costs& costs);
using sums_of_year = std::function<const year_sums&(int year)>;

// run_year_report from the year's own rows and a kept state of the years before: `rows` are rows
// in effect, in any order, among which lie every sale settling in `year` and every dividend paid
// in it; `costs` the 取得費 of those sales as costs_of_sales of every row gives them;
// `first_year` the journal's; `earlier` each earlier year's sums, every one exact. The same
// report as run_year_report of every row.
year_report_run run_year_report_from(const std::vector<journal_row>& rows, const sale_costs& costs,
                                     int year, int first_year, const sums_of_year& earlier,
                                     const boxes_of_year& boxes, const marks_of_year& marks,
                                     const std::vector<account>& known);

// The year a row dates the journal by (its trade date's, else its settlement's), as the first
// year is found; and the year a sale or a dividend counts in.
std::optional<int> dated_year_of(const journal_row&);
std::optional<int> counted_year_of(const journal_row&);

// The years the statement can be asked for: from the first dated row's year (or `today`'s
// when there is none) to the latest of the last settlement's year and today's.
std::vector<int> statement_years(const std::vector<journal_row>& rows, int today);

} // namespace torumea
