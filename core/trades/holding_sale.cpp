/*
 * Prices sales of a holding from its recorded cost and works out what holdings are worth at a
 * given price. position_of_sale turns a holding into the buy figures eval_sell takes, and both the
 * sell window's run and worth_today go through it. Totals add up the single worths but take the
 * transfer tax once on the sums. NISA figures go through the same taxed calculation first and have
 * the tax removed afterwards. A calc_error passes through the single-holding functions, while the
 * window run, the totals and figures_of_holding turn it into absent figures.
 */
#include "core/trades/holding_sale.h"

#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"
#include "core/tax/calculate.h"

#include <algorithm>
#include <map>

namespace torumea {

buy_figures position_of_sale(const global_ram& ram, const holding& held, std::int64_t shares,
                             std::uint8_t flag) {
    // These bounds also guarantee that held.shares is at least 1 before it serves as the base of
    // the pro rata shares.
    if (held.fault != holding_fault::none || shares < 1 || shares > held.shares)
        throw calc_error("not a sale of the holding");
    buy_figures position{};
    position.total = wide_to_amount(wide_mul(held.unit_cost, shares));
    position.commission = wide_to_amount(pro_rata(held.commission, shares, held.shares));
    position.consumption_tax = wide_to_amount(pro_rata(held.consumption_tax, shares, held.shares));
    // Selling 100 of 300 shares with a unit cost of 1,001, commission 500 and consumption tax 50
    // gives a total of 100,100, parts of 166 and 16, and an amount of 99,918. Taking the amount as
    // the remainder makes the three add up to the total exactly.
    position.amount =
        amount_sub(amount_sub(position.total, position.commission), position.consumption_tax);
    position.break_even =
        calc_break_even_of_cost(ram, position.amount, position.total, wide_to_amount(shares), flag);
    return position;
}

std::int32_t break_even_of_exact_cost(const global_ram& ram, const holding& held,
                                      std::uint8_t flag) {
    if (held.fault != holding_fault::none || held.shares < 1)
        throw calc_error("not a sale of the holding");
    // Three shares that cost 1,000 in all have a unit cost of 334. position_of_sale works from
    // 1,002, this function from the 1,000 really paid.
    const std::int32_t cost = wide_to_amount(held.cost);
    const std::int32_t amount = amount_sub(amount_sub(cost, wide_to_amount(held.commission)),
                                           wide_to_amount(held.consumption_tax));
    return calc_break_even_of_cost(ram, amount, cost, wide_to_amount(held.shares), flag);
}

holding_sell_run run_sell_of_holding(const global_ram& ram, const holding& held,
                                     std::string_view money, std::string_view sell_money,
                                     std::string_view buy_num, order_kind sell_kind) {
    holding_sell_run out;
    sell_run& run = out.run;
    // Results are stored as they are reached, so a calc_error leaves the earlier ones in place: if
    // the new balance goes out of range, buy and sell are still filled but cash and pending stay
    // empty.
    try {
        const std::int32_t count = text_to_long(buy_num);
        if (count > held.shares) {
            out.beyond_held = true;
            return out;
        }
        const std::int32_t sale_price = text_to_long(sell_money);
        const std::uint8_t flag = order_flag(sell_kind);
        run.buy = position_of_sale(ram, held, count, flag);
        run.sell = eval_sell(ram, *run.buy, count, sale_price, flag);
        const std::int32_t before = text_to_long(money);
        const std::int32_t new_cash = amount_add(before, run.sell->proceeds);
        run.cash = cash_figures{before, new_cash};
        run.pending = sell_pending{run.sell->transfer_tax, run.sell->profit, new_cash};
    } catch (const calc_error&) {
    }
    return out;
}

holding_worth worth_today(const global_ram& ram, const holding& held, std::int64_t price) {
    const buy_figures position = position_of_sale(ram, held, held.shares, market_order);
    const sell_figures sale =
        eval_sell(ram, position, wide_to_amount(held.shares), wide_to_amount(price), market_order);
    holding_worth worth{};
    worth.market_value = sale.amount;
    // Widened first, so the subtractions run in 64 bits.
    worth.proceeds = std::int64_t{sale.amount} - sale.commission - sale.consumption_tax;
    worth.transfer_tax = sale.transfer_tax;
    // The cost here is unit cost times shares, not held.cost, so the net can differ slightly from
    // one reckoned on the money paid.
    worth.net_profit = worth.proceeds - worth.transfer_tax - position.total;
    worth.ratio = static_cast<float>(
        checked_divide(static_cast<double>(worth.net_profit), static_cast<double>(position.total)) *
        100.0);
    return worth;
}

holdings_total total_of(const global_ram& ram, const std::vector<holding>& holdings,
                        const std::vector<std::optional<std::int64_t>>& prices) {
    holdings_total total;
    holding_worth sum{};
    bool priced = false;
    try {
        for (std::size_t i = 0; i < holdings.size(); ++i) {
            const holding& held = holdings[i];
            if (held.fault != holding_fault::none) continue;
            total.cost = wide_add(total.cost, held.cost);
            // A price list shorter than the holdings counts as having no price for the rest; such
            // holdings add to the cost but not to the worth.
            if (i >= prices.size() || !prices[i]) continue;
            const holding_worth worth = worth_today(ram, held, *prices[i]);
            sum.market_value = wide_add(sum.market_value, worth.market_value);
            sum.proceeds = wide_add(sum.proceeds, worth.proceeds);
            // This repeats the cost worth_today uses, so that proceeds and cost match when the tax
            // is taken. For three shares bought for 1,000 it adds 1,002, while total.cost gets
            // 1,000.
            total.priced_cost = wide_add(total.priced_cost, wide_mul(held.unit_cost, held.shares));
            priced = true;
        }
        if (!priced) return total;
        // Taxing the sums lets losses offset gains: a gain of 10,000 and a loss of 4,000 are taxed
        // as 6,000. The tax of each single worth is therefore left out of the sum above.
        sum.transfer_tax =
            calc_transfer_tax(ram, wide_to_amount(total.priced_cost), wide_to_amount(sum.proceeds));
        sum.net_profit = sum.proceeds - sum.transfer_tax - total.priced_cost;
        sum.ratio = static_cast<float>(checked_divide(static_cast<double>(sum.net_profit),
                                                      static_cast<double>(total.priced_cost)) *
                                       100.0);
        total.worth = sum;
    } catch (const calc_error&) {
        // One holding that cannot be priced within range empties the worth of them all, rather
        // than giving a sum that lacks it.
        total.worth.reset();
    }
    return total;
}

std::vector<account_total>
totals_by_account(const global_ram& ram, const std::vector<holding>& holdings,
                  const std::vector<std::optional<std::int64_t>>& prices) {
    std::map<std::int64_t,
             std::pair<std::vector<holding>, std::vector<std::optional<std::int64_t>>>>
        by_account;
    for (std::size_t i = 0; i < holdings.size(); ++i) {
        auto& [held, priced] = by_account[holdings[i].account];
        held.push_back(holdings[i]);
        // An absent price is filled in as empty, so each account's two lists stay in step by
        // index. The map hands the accounts back in ascending id.
        priced.push_back(i < prices.size() ? prices[i] : std::nullopt);
    }
    std::vector<account_total> totals;
    for (const auto& [account, of] : by_account)
        totals.push_back({account, total_of(ram, of.first, of.second)});
    return totals;
}

namespace {

// A worth with no transfer tax: the net is the proceeds less the cost.
holding_worth untaxed(holding_worth worth, std::int64_t cost) {
    worth.transfer_tax = 0;
    worth.net_profit = wide_sub(worth.proceeds, cost);
    worth.ratio = static_cast<float>(
        checked_divide(static_cast<double>(worth.net_profit), static_cast<double>(cost)) * 100.0);
    return worth;
}

} // namespace

holding_worth worth_in_account(const global_ram& ram, const holding& held, std::int64_t price,
                               account_kind kind) {
    const holding_worth worth = worth_today(ram, held, price);
    if (!is_nisa(kind)) return worth;
    // The cost worth_today took: proceeds less tax less net.
    return untaxed(worth, worth.proceeds - worth.transfer_tax - worth.net_profit);
}

std::vector<account_total> totals_by_account(const global_ram& ram,
                                             const std::vector<holding>& holdings,
                                             const std::vector<std::optional<std::int64_t>>& prices,
                                             const std::vector<account>& accounts) {
    std::vector<account_total> totals = totals_by_account(ram, holdings, prices);
    for (account_total& of : totals) {
        // An account id not found in the list, such as 0 for holdings in no account, is treated as
        // taxable and keeps its figures.
        const bool nisa = std::any_of(accounts.begin(), accounts.end(), [&](const account& a) {
            return a.id == of.account && is_nisa(a.kind);
        });
        if (!nisa || !of.total.worth) continue;
        try {
            of.total.worth = untaxed(*of.total.worth, of.total.priced_cost);
        } catch (const calc_error&) {
            // Only this account loses its worth; the others are still worked through.
            of.total.worth.reset();
        }
    }
    return totals;
}

holding_figures figures_of_holding(const global_ram& ram, const holding& h,
                                   std::optional<std::int64_t> todays_price,
                                   std::optional<account_kind> kind) {
    holding_figures out;
    if (h.fault != holding_fault::none) return out;
    // Break-even and worth are tried separately, so a failure in one does not cost the other.
    // Within this block break_even is stored first and survives a failure of the exact one, which
    // is given only where it differs.
    try {
        out.break_even = position_of_sale(ram, h, h.shares, market_order).break_even;
        const std::int32_t exact = break_even_of_exact_cost(ram, h, market_order);
        if (exact != *out.break_even) out.exact_cost_break_even = exact;
    } catch (const calc_error&) {
    }
    if (todays_price) {
        try {
            out.worth = kind ? worth_in_account(ram, h, *todays_price, *kind)
                             : worth_today(ram, h, *todays_price);
        } catch (const calc_error&) {
        }
    }
    return out;
}

} // namespace torumea
