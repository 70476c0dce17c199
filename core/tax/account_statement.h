// The year by account: each account's sales as its broker's 年間取引報告書 shows them, withheld
// per account, NISA apart as 非課税 and outside 損益通算 and carry, through work_out_return
// (core/tax/tax_return.h). The rows in no account stay with the year's statement as it always
// was (core/tax/year_report.h); here they are the return's two accounts of their own: the
// withheld sales (tax_sw 0) as one withheld account, declared, and the rest as a `specified`.
#pragma once

#include "core/record/account.h"
#include "core/record/journal_row.h"
#include "core/tax/tax_return.h"

#include <cstdint>
#include <vector>

namespace torumea {

struct account_of_year {
    std::int64_t account = 0; // the account's id; 0 for a part of the rows in no account
    return_account sales;     // its kind and its sales in settlement order, no dividends
};

// The accounts with sales settled in `year` (a sale without a settlement date counts by its
// trade date), in the order of `accounts`, then the rows in no account: their withheld sales,
// then the others. Sales are at the 取得費 their holding gives (core/tax/holdings.h), else at
// the row's cost; undone rows do not count. A withheld account is declared when
// `declare_withheld`. Throws calc_error beyond 64 bits.
std::vector<account_of_year> accounts_of_year(const std::vector<journal_row>& rows,
                                              const std::vector<account>& accounts, int year,
                                              bool declare_withheld = true);

// The year's return from them, with the losses carried in; the accounts of the return are in
// the order accounts_of_year gives. Throws calc_error as work_out_return does.
tax_return return_of_year(const std::vector<account_of_year>&, const carried_losses& carried_in);

} // namespace torumea
