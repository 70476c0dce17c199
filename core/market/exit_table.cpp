/*
 * Builds the exit table in two passes: a ladder of prices around the chosen one, then a sale
 * worked out at each price. The ladder is gathered in ascending order and read backwards, which
 * puts the highest price first. A price whose sale fails loses only its own row.
 */
#include "core/market/exit_table.h"

#include "core/market/price_steps.h"
#include "core/numbers/numbers.h"

#include <algorithm>
#include <limits>

namespace torumea {

namespace {

std::optional<exit_row> row_at(const global_ram& ram, const buy_figures& position,
                               std::int32_t count, std::uint8_t flag, std::int64_t price) {
    // The product is taken in 64 bits and tested before anything is narrowed: 3,000,000 yen ×
    // 1,000 shares is 3,000,000,000, above 2,147,483,647, so there is no row.
    if (price < 1 || price * count > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    try {
        const auto at = static_cast<std::int32_t>(price);
        const sell_figures sale = eval_sell(ram, position, count, at, flag);
        const std::int64_t net = net_profit(ram, sale);
        const double share =
            checked_divide(static_cast<double>(net), static_cast<double>(position.total));
        return exit_row{at,
                        sale.proceeds,
                        amount_add(sale.commission, sale.consumption_tax),
                        sale.transfer_tax,
                        net,
                        static_cast<float>(share * 100.0),
                        false};
    } catch (const calc_error&) {
        return std::nullopt;
    }
}

} // namespace

std::vector<exit_row> exit_table(const global_ram& ram, const buy_figures& position,
                                 std::int32_t count, std::uint8_t flag, bool topix500,
                                 std::int32_t chosen, std::optional<std::int32_t> wanted_price) {
    std::vector<std::int64_t> prices;
    const std::int64_t centre = step_at_or_above(chosen, topix500);
    std::int64_t price = centre;
    // step_below returns 0 once no step is left, which ends the loop early: from 3 it gives 2 and
    // 1 only.
    for (int i = 0; i < exit_table_reach && price > 0; ++i) {
        price = step_below(price, topix500);
        if (price > 0) prices.push_back(price);
    }
    std::reverse(prices.begin(), prices.end());
    price = centre;
    prices.push_back(price);
    // Each step starts from the last price because the step size changes on the way: on the
    // ordinary steps 2,999 leads to 3,000, then 3,005.
    for (int i = 0; i < exit_table_reach; ++i)
        prices.push_back(price = step_above(price, topix500));

    std::vector<exit_row> rows;
    rows.reserve(prices.size());
    for (auto it = prices.rbegin(); it != prices.rend(); ++it) {
        std::optional<exit_row> row = row_at(ram, position, count, flag, *it);
        if (!row) continue;
        row->wanted = wanted_price && *wanted_price == row->price;
        rows.push_back(*row);
    }
    return rows;
}

} // namespace torumea
