/*
 * Works out a year's return from its accounts. Each account's year is worked out first, with what
 * its broker withheld; the accounts the return holds are then added into one net and one dividend
 * sum, which the year's statement offsets against each other and the carried losses. National and
 * local tax are taken from the truncated results, and the withheld amounts are set against them
 * last.
 */
#include "core/tax/tax_return.h"

#include "core/numbers/numbers.h"
#include "core/tax/transfer_tax.h"

#include <algorithm>

namespace torumea {

namespace {

using namespace statutory;

struct withholding {
    std::int64_t national, local;
};

// What a withheld account takes from an amount: 15.315 % and 5 %, each truncated to the yen.
withholding withheld_on(std::int64_t amount) {
    // A loss counts as 0, so nothing is withheld on it. An amount of 100,000 gives 15,315 and
    // 5,000.
    const transfer_tax_parts parts =
        transfer_tax_parts_of(std::max<std::int64_t>(amount, 0), todays_transfer_tax_rate);
    return {parts.national, parts.local};
}

// Hands the figure back, so each one is checked on its way into a sum.
std::int64_t not_negative(std::int64_t figure) {
    if (figure < 0) throw calc_error("a negative dividend or withholding");
    return figure;
}

struct dividend_sums {
    std::int64_t gross = 0;
    withholding withheld{0, 0};
};

dividend_sums sum_of(const std::vector<return_dividend>& dividends) {
    dividend_sums sums;
    for (const return_dividend& d : dividends) {
        sums.gross = wide_add(sums.gross, not_negative(d.gross));
        sums.withheld.national =
            wide_add(sums.withheld.national, not_negative(d.national_withheld));
        sums.withheld.local = wide_add(sums.withheld.local, not_negative(d.local_withheld));
    }
    return sums;
}

} // namespace

bool in_return(const return_account& account) {
    if (is_nisa(account.kind)) return false;
    return account.kind != account_kind::specified_withheld || account.declared;
}

account_year account_year_of(const return_account& account) {
    account_year year{};
    // Must come first: the withholding below is taken from the net this fills in.
    add_up_sales(account.sales, year);

    const dividend_sums dividends = sum_of(account.dividends);
    withholding on_dividends = dividends.withheld;
    withholding on_sales{0, 0};
    if (account.kind == account_kind::specified_withheld) {
        // The year to date at the year's end is what the sales' steps add up to.
        on_sales = withheld_on(year.net);
        if (account.dividends_in_account && year.net < 0) {
            // 配当受入: the loss reduces the dividends, whose tax is withheld again on what is
            // left; the broker only refunds, never takes more than the notices show.
            const withholding again = withheld_on(wide_add(dividends.gross, year.net));
            // With dividends of 100,000 and a loss of 40,000, tax is due on 60,000: 9,189 and
            // 3,000 instead of 15,315 and 5,000. A loss beyond the dividends leaves 0.
            on_dividends = {std::min(again.national, on_dividends.national),
                            std::min(again.local, on_dividends.local)};
        }
    }
    year.withheld_national = wide_add(on_sales.national, on_dividends.national);
    year.withheld_local = wide_add(on_sales.local, on_dividends.local);
    return year;
}

tax_return work_out_return(const return_inputs& in) {
    tax_return r{};
    std::int64_t net = 0;
    std::int64_t dividends = 0;
    r.accounts.reserve(in.accounts.size());
    for (const return_account& account : in.accounts) {
        const account_year year = account_year_of(account);
        // Accounts outside the return are listed too, so this list keeps the input's indexes; only
        // the sums below leave them out.
        r.accounts.push_back(year);
        if (!in_return(account)) continue;
        net = wide_add(net, year.net);
        dividends = wide_add(dividends, sum_of(account.dividends).gross);
        r.national_withheld = wide_add(r.national_withheld, year.withheld_national);
        r.local_withheld = wide_add(r.local_withheld, year.withheld_local);
    }

    // 損益通算 and the carried losses are the year's statement's, with the declared accounts'
    // net as the year's one sale.
    const year_inputs declared{{statement_sale{{}, net, 0, 0, false}}, dividends, 0, in.carried_in};
    const offset_lines lines = offsets_of(declared);
    const year_statement carry = work_out_year(declared);
    r.gain = lines.gain;
    r.dividends = dividends - lines.loss_against_dividends;
    r.used = carry.used;
    r.carried_out = carry.carried_out;

    // The cut comes before the tax: 1,234,567 is taxed as 1,234,000.
    r.taxable_gain = truncate_to(lines.gain_after, 1000);
    r.taxable_dividends = truncate_to(lines.dividends_after, 1000);
    // A gain of 1,234,000 without dividends gives 185,100; 2.1 % of that is cut to 3,887, for a
    // national tax of 188,987.
    const std::int64_t income_tax =
        wide_add(part(r.taxable_gain, income_tax_rate, rate_scale),
                 part(r.taxable_dividends, income_tax_rate, rate_scale));
    r.national_tax = wide_add(income_tax, part(income_tax, reconstruction_per_mille, 1000));
    const std::int64_t owed = wide_sub(r.national_tax, r.national_withheld);
    // Owing 12,345 means paying 12,300, while a refund of 12,345 stays whole.
    r.national_balance = owed > 0 ? truncate_to(owed, 100) : owed;

    const std::int64_t taxable = wide_add(r.taxable_gain, r.taxable_dividends);
    // On 1,234,000 the parts are 37,020 and 24,680, cut to 37,000 and 24,600. Cutting only their
    // sum would give 61,700 instead of 61,600.
    r.local_tax = wide_add(truncate_to(part(taxable, municipal_tax_rate, rate_scale), 100),
                           truncate_to(part(taxable, prefectural_tax_rate, rate_scale), 100));
    r.local_balance = wide_sub(r.local_tax, r.local_withheld);
    return r;
}

} // namespace torumea
