/*
 * Turns typed texts or a chosen holding into a position, share count and order-kind flag, and
 * looks for the price at which that sale nets a wanted profit. Both sources end in the same
 * sale_of_shares, which exit_start_of and run_reverse hand to price_for_net_profit. A calc_error
 * is caught at each stage and becomes an empty optional or an outcome, so callers test the result
 * instead of catching.
 */
#include "core/market/exit_runs.h"

#include "core/market/price_steps.h"
#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"
#include "core/tax/calculate.h"
#include "core/trades/holding_sale.h"

namespace torumea {

std::optional<sale_of_shares> sale_of_texts(const global_ram& ram, std::string_view buy_money,
                                            std::string_view buy_num, order_kind buy_kind,
                                            order_kind sell_kind) {
    try {
        const std::int32_t price = text_to_long(buy_money);
        const std::int32_t count = text_to_long(buy_num);
        if (count <= 0) return std::nullopt; // nothing to sell
        const buy_figures position = eval_buy(ram, price, count, order_flag(buy_kind));
        return sale_of_shares{position, count, order_flag(sell_kind)};
    } catch (const calc_error&) {
        return std::nullopt;
    }
}

namespace {

std::optional<sale_of_shares> sale_of_held(const global_ram& ram, const holding& held,
                                           std::int64_t shares, order_kind sell_kind) {
    try {
        const std::uint8_t flag = order_flag(sell_kind);
        const buy_figures position = position_of_sale(ram, held, shares, flag);
        // wide_to_amount throws for a count beyond 32 bits, the width sale_of_shares keeps it in.
        return sale_of_shares{position, wide_to_amount(shares), flag};
    } catch (const calc_error&) {
        return std::nullopt;
    }
}

} // namespace

holding_sale_of_shares sale_of_holding(const global_ram& ram, const holding& held,
                                       std::string_view buy_num, order_kind sell_kind) {
    std::int32_t count = 0;
    try {
        count = text_to_long(buy_num);
    } catch (const calc_error&) {
        return {};
    }
    // Tested before a position is worked out: 300 typed against 200 held sets beyond_held, while
    // text that does not convert leaves it false.
    if (count > held.shares) return {std::nullopt, true};
    return {sale_of_held(ram, held, count, sell_kind)};
}

std::optional<sale_of_shares> sale_of_whole_holding(const global_ram& ram, const holding& held,
                                                    order_kind sell_kind) {
    return sale_of_held(ram, held, held.shares, sell_kind);
}

std::optional<std::int64_t> wanted_of_text(std::string_view target) {
    // Empty text and plain spaces give 0 here; anything else is left to text_to_long.
    if (target.find_first_not_of(' ') == std::string_view::npos) return 0;
    try {
        return text_to_long(target);
    } catch (const calc_error&) {
        return std::nullopt;
    }
}

exit_start exit_start_of(const global_ram& ram, const sale_of_shares& sale, std::int64_t wanted,
                         bool topix500, std::int64_t year_to_date_net) {
    const auto price_for = [&](std::int64_t net) -> std::optional<std::int32_t> {
        try {
            return price_for_net_profit(ram, sale.position, sale.count, net, sale.flag, topix500,
                                        year_to_date_net);
        } catch (const calc_error&) {
            return std::nullopt;
        }
    };
    // The break-even search runs only when the wanted one fails. If no price nets 50,000 but 812
    // breaks even, wanted_price stays empty and start is 812; if both fail, start keeps the 1 set
    // here.
    exit_start at{price_for(wanted), 1};
    if (at.wanted_price)
        at.start = *at.wanted_price;
    else if (const std::optional<std::int32_t> break_even = price_for(0))
        at.start = *break_even;
    return at;
}

reverse_run run_reverse(const global_ram& ram, const sale_of_shares& sale, std::string_view target,
                        bool topix500, std::int64_t year_to_date_net) {
    const std::optional<std::int64_t> wanted = wanted_of_text(target);
    // Settled before the search, so no_price means that the target did convert.
    if (!wanted) return {reverse_run::outcome::bad_target};
    try {
        return {reverse_run::outcome::found,
                price_for_net_profit(ram, sale.position, sale.count, *wanted, sale.flag, topix500,
                                     year_to_date_net)};
    } catch (const calc_error&) {
        return {reverse_run::outcome::no_price};
    }
}

reverse_run run_reverse(const global_ram& ram, std::string_view buy_money, std::string_view buy_num,
                        std::string_view target, order_kind buy_kind, order_kind sell_kind,
                        bool topix500) {
    const std::optional<sale_of_shares> sale =
        sale_of_texts(ram, buy_money, buy_num, buy_kind, sell_kind);
    // Tested before the target, so with both bad the outcome is bad_position. The call below
    // leaves year_to_date_net at 0, as if the year had no gain or loss yet.
    if (!sale) return {reverse_run::outcome::bad_position};
    return run_reverse(ram, *sale, target, topix500);
}

} // namespace torumea
