// A year's return on listed shares and their dividends, account by account: each account's year
// as its broker reports it, which of them the return holds, 損益通算, the losses carried in,
// and the national tax apart from the city's.
//
// A withheld account (特定口座（源泉徴収あり）) withholds on its own year-to-date net, and with
// 配当受入 offsets its year's net loss against its dividends at the year's end. The return holds
// every `specified` and `general` account with its dividends, a withheld account only when
// declared (then with its dividends), and never a NISA account, whose sales are untaxed and take
// no part in 損益通算 or carried losses. Dividends received elsewhere are a dividend of a
// `general` account without sales. The sales and dividends given are the year's.
#pragma once

#include "core/record/account.h"
#include "core/tax/year_statement.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace torumea {

struct return_sale {
    std::chrono::year_month_day settled;
    std::int64_t proceeds, cost, fees;
};
struct return_dividend {
    std::chrono::year_month_day paid;
    std::int64_t gross, national_withheld, local_withheld;
};
struct return_account {
    account_kind kind;
    bool declared = false; // a withheld account: 申告する (others are always declared)
    bool dividends_in_account = false; // a withheld account's 配当受入
    std::vector<return_sale> sales;    // in settlement order
    std::vector<return_dividend> dividends;
};
struct return_inputs {
    std::vector<return_account> accounts;
    carried_losses carried_in;
};
struct account_year { // one account's year as its broker reports it
    std::int64_t proceeds, cost, fees, net;
    std::int64_t withheld_national, withheld_local; // its sales' and its dividends', at the
};                                                  // year's end, after the 配当受入 offset
struct tax_return {
    std::vector<account_year> accounts; // in input order
    std::int64_t gain, dividends;       // declared, after 損益通算, before carry;
                                        // gain is 0 in a loss year (the loss is
                                        // then in carried_out.last_year)
    carried_losses used, carried_out;
    std::int64_t taxable_gain, taxable_dividends; // each truncated to 1,000
    std::int64_t national_tax, national_withheld, national_balance;
    std::int64_t local_tax, local_withheld, local_balance;
};
// national_tax is 所得税 15 % of each taxable amount and 復興特別所得税 2.1 % of their sum;
// national_balance what is left after the declared 所得税 withheld: a payment truncated to 100
// yen (申告納税額), a refund (< 0) to the yen. local_tax is 住民税 3 % and 2 % of the two
// amounts together, each truncated to 100 yen, and local_balance what the city settles after
// the declared 住民税 withheld. carried_out is what next year carries in, if this year is filed.
// Throws calc_error on a negative dividend, withholding or carried loss, and on overflow.
tax_return work_out_return(const return_inputs&);

// Whether the return holds the account: every taxable one but an undeclared withheld one.
bool in_return(const return_account&);
// The account's year alone; as work_out_return gives it.
account_year account_year_of(const return_account&);

} // namespace torumea
