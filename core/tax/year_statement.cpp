/*
 * Works out one year's tax from its sales, its dividends and the losses carried in. work_out_year
 * runs two separate passes over the same sales: broker_withholding follows the running net of the
 * withheld sales alone, while use_losses nets every sale and sets losses against gains and
 * dividends. What remains is taxed by tax_on, and the withheld tax is then subtracted to give the
 * balance. No state is kept between calls, and a negative box throws calc_error.
 */
#include "core/tax/year_statement.h"

#include "core/numbers/numbers.h"
#include "core/tax/transfer_tax.h"

#include <algorithm>
#include <utility>

namespace torumea {

using namespace statutory;

namespace {

// Takes what it can of a loss against an income; both shrink by what was taken.
std::int64_t take(std::int64_t& loss, std::int64_t& income) {
    // Neither argument may be negative, or the minimum would enlarge the other. A loss of 300
    // against an income of 200 takes 200 and leaves 100 and 0.
    const std::int64_t taken = std::min(loss, income);
    loss -= taken;
    income -= taken;
    return taken;
}

std::int64_t not_negative(std::int64_t box) {
    if (box < 0) throw calc_error("negative statement box");
    return box;
}

std::int64_t net_of(const statement_sale& sale) {
    return wide_sub(wide_sub(sale.proceeds, sale.cost), sale.fees);
}

// The carried losses, oldest first, and what each leaves once the year has used it.
struct carried_use {
    offset_lines lines;
    carried_losses used, left;
    std::int64_t own_loss_left;
};

carried_use use_losses(const year_inputs& in) {
    std::int64_t net = 0;
    for (const statement_sale& sale : in.sales) net = wide_add(net, net_of(sale));
    carried_use use{};
    offset_lines& lines = use.lines;
    lines.gain = std::max<std::int64_t>(net, 0);
    lines.loss = net < 0 ? wide_sub(0, net) : 0;
    std::int64_t gain = lines.gain;
    std::int64_t dividends = not_negative(in.dividends);
    std::int64_t own_loss = lines.loss;
    // The year's own loss meets the dividends before any carried loss does, so older losses see
    // only the dividends it leaves.
    lines.loss_against_dividends = take(own_loss, dividends);

    use.left = {not_negative(in.carried_in.three_years_ago),
                not_negative(in.carried_in.two_years_ago), not_negative(in.carried_in.last_year)};
    // Each pass shrinks use.left in place, gain first and then dividends. With gain 100, dividends
    // 50 and 120 from three years ago, that loss takes 100 and 20, leaving 30 of dividends for the
    // next.
    for (auto [loss, used] : {std::pair{&use.left.three_years_ago, &use.used.three_years_ago},
                              std::pair{&use.left.two_years_ago, &use.used.two_years_ago},
                              std::pair{&use.left.last_year, &use.used.last_year}}) {
        const std::int64_t from_gain = take(*loss, gain);
        const std::int64_t from_dividends = take(*loss, dividends);
        // Plain addition cannot overflow here, as the sums never exceed the starting gain and
        // dividends.
        lines.carried_against_gain += from_gain;
        lines.carried_against_dividends += from_dividends;
        *used = from_gain + from_dividends;
    }
    lines.gain_after = gain;
    lines.dividends_after = dividends;
    use.own_loss_left = own_loss;
    return use;
}

} // namespace

withholding_step withholding_of_sale(std::int64_t year_to_date_net, std::int64_t sale_net) {
    // As a broker withholds a sale's tax at today's rate.
    const auto on = [](std::int64_t net) {
        return transfer_tax_parts_of(std::max<std::int64_t>(net, 0), todays_transfer_tax_rate);
    };
    // The step is the difference between the tax on the running net before and after the sale, so
    // a loss gives a negative step, a refund. From 100 to -50 refunds everything; a following gain
    // of 80 is taxed only on 30.
    const transfer_tax_parts before = on(year_to_date_net);
    const transfer_tax_parts after = on(wide_add(year_to_date_net, sale_net));
    return {after.national - before.national, after.local - before.local};
}

std::vector<withholding_step> broker_withholding(const std::vector<statement_sale>& sales) {
    std::vector<withholding_step> steps;
    steps.reserve(sales.size());
    std::int64_t net = 0;
    for (const statement_sale& sale : sales) {
        if (!sale.withheld) {
            // A zero step keeps the result aligned with the sales by index.
            steps.push_back({0, 0});
            continue;
        }
        const std::int64_t sale_net = net_of(sale);
        steps.push_back(withholding_of_sale(net, sale_net));
        net = wide_add(net, sale_net);
    }
    return steps;
}

tax_lines tax_on(std::int64_t taxable) {
    tax_lines tax{};
    tax.income_tax = part(not_negative(taxable), income_tax_rate, rate_scale);
    tax.reconstruction_tax = part(tax.income_tax, reconstruction_per_mille, 1000);
    tax.national_tax = truncate_to(wide_add(tax.income_tax, tax.reconstruction_tax), 100);
    // Taken from the taxable amount itself, whose sign was already checked for the income tax.
    tax.local_tax = truncate_to(part(taxable, local_tax_rate, rate_scale), 100);
    return tax;
}

offset_lines offsets_of(const year_inputs& in) {
    return use_losses(in).lines;
}

year_statement work_out_year(const year_inputs& in) {
    year_statement year{};
    add_up_sales(in.sales, year);

    for (const withholding_step& step : broker_withholding(in.sales)) {
        year.withheld_national = wide_add(year.withheld_national, step.national);
        year.withheld_local = wide_add(year.withheld_local, step.local);
    }

    const carried_use use = use_losses(in);
    year.used = use.used;
    // Each loss ages by one year, so what is left from three years ago lapses.
    year.carried_out = {use.left.two_years_ago, use.left.last_year, use.own_loss_left};
    year.taxable = truncate_to(wide_add(use.lines.gain_after, use.lines.dividends_after), 1000);

    const tax_lines tax = tax_on(year.taxable);
    year.national_tax = tax.national_tax;
    year.local_tax = tax.local_tax;
    std::int64_t withheld = wide_add(year.withheld_national, year.withheld_local);
    withheld = wide_add(withheld, not_negative(in.dividend_tax_withheld));
    // Positive is still to pay, negative is a refund.
    year.balance = wide_sub(wide_add(year.national_tax, year.local_tax), withheld);
    return year;
}

} // namespace torumea
