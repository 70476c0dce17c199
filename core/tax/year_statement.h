// The year's realised gains on listed shares as a separate-taxation return works them out: the
// broker's withholding, the offset of a loss against dividends, losses carried in from the
// three years before, the tax due and what is left to pay or to be refunded.
//
// The return covers every sale of the year once it is filed: those the broker withheld tax on
// (the withholding account is declared with the rest, as it must be for a loss to offset or to
// carry on) and those kept for the own return. The tax withheld from both the sales and the
// dividends is credited against what the whole year owes.
#pragma once

#include "core/numbers/numbers.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace torumea {

struct statement_sale {
    std::chrono::year_month_day settled;
    std::int64_t proceeds, cost, fees;
    bool withheld;
}; // in settlement order
struct carried_losses {
    std::int64_t three_years_ago, two_years_ago, last_year;
};
struct year_inputs {
    std::vector<statement_sale> sales;
    std::int64_t dividends;
    // Everything withheld from the dividends, national and local in one sum: it is credited
    // against the year's whole tax as one figure.
    std::int64_t dividend_tax_withheld;
    carried_losses carried_in;
};
struct year_statement {
    std::int64_t proceeds, cost, fees, net; // 収入, 取得費, 委託手数料, 差引金額
    std::int64_t withheld_national, withheld_local; // the broker's, year to date at the end
    carried_losses used;                            // of each carried loss, used this year
    carried_losses carried_out;                     // what next year carries in: what is
                                                    // left of two_years_ago and last_year,
                                                    // and this year's own loss still left
    std::int64_t taxable;                           // after offsets, truncated to 1,000
    std::int64_t national_tax, local_tax;           // 所得税+復興 (to 100 yen), 住民税
    std::int64_t balance;                           // > 0 to pay, < 0 refunded
};
// Throws calc_error on a negative dividend, tax or carried loss, or on overflow.
year_statement work_out_year(const year_inputs&);

// A year's sales added up into its 収入, 取得費, 委託手数料 and 差引金額, for the statement and an
// account's year alike; calc_error beyond 64 bits.
template <class Sales, class Year> void add_up_sales(const Sales& sales, Year& year) {
    for (const auto& sale : sales) {
        year.proceeds = wide_add(year.proceeds, sale.proceeds);
        year.cost = wide_add(year.cost, sale.cost);
        year.fees = wide_add(year.fees, sale.fees);
    }
    year.net = wide_sub(wide_sub(year.proceeds, year.cost), year.fees);
}

// What one withheld sale took (> 0) or gave back (< 0) as the broker withholds: the tax on the
// year-to-date net gain, never below 0, at 15.315 % and at 5 %, each truncated to the yen.
struct withholding_step {
    std::int64_t national, local;
};
// The step of one sale of net (差引金額) sale_net after the year's net so far.
withholding_step withholding_of_sale(std::int64_t year_to_date_net, std::int64_t sale_net);
// One step a sale, in the order given; a sale not withheld takes nothing.
std::vector<withholding_step> broker_withholding(const std::vector<statement_sale>&);

// The tax on a taxable amount (already truncated to 1,000 yen).
struct tax_lines {
    std::int64_t income_tax;         // 所得税 15 %
    std::int64_t reconstruction_tax; // 復興特別所得税: 2.1 % of it, truncated to the yen
    std::int64_t national_tax;       // their sum, truncated to 100 yen
    std::int64_t local_tax;          // 住民税 5 %, truncated to 100 yen
};
tax_lines tax_on(std::int64_t taxable);

// How the year's figures met, for the lines of the return's schedule.
struct offset_lines {
    std::int64_t gain;                      // the year's net gain, 0 after a loss
    std::int64_t loss;                      // the year's net loss, 0 after a gain
    std::int64_t loss_against_dividends;    // 損益通算
    std::int64_t carried_against_gain;      // 繰越控除 from the gain
    std::int64_t carried_against_dividends; // and from the dividends
    std::int64_t gain_after, dividends_after;
};
offset_lines offsets_of(const year_inputs&);

} // namespace torumea
