// The sell window's reverse calculation and exit table, from the window's texts: the position
// its buy boxes describe (or the holding chosen), the order kind of the sale and the wanted net
// profit.
#pragma once

#include "core/market/exit_table.h"
#include "core/record/global_ram.h"
#include "core/record/switches.h"
#include "core/tax/holdings.h"
#include "core/trades/trade.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace torumea {

// A sale of the shares of a position, as the sell run takes it from the buy boxes.
struct sale_of_shares {
    buy_figures position;
    std::int32_t count;
    std::uint8_t flag; // the sale's order kind
};

// The position's boxes as the sell run reads them; empty when they do not convert.
std::optional<sale_of_shares> sale_of_texts(const global_ram&, std::string_view buy_money,
                                            std::string_view buy_num, order_kind buy_kind,
                                            order_kind sell_kind);

// A sale of a holding: the position from its cost, as the sell run of a holding takes it.
struct holding_sale_of_shares {
    std::optional<sale_of_shares> sale; // empty when the count does not convert, or is beyond
    bool beyond_held = false;           // more shares typed than held
};
holding_sale_of_shares sale_of_holding(const global_ram&, const holding&, std::string_view buy_num,
                                       order_kind sell_kind);
// All of the holding's shares; empty for a flagged holding or one whose figures leave the
// range of an amount.
std::optional<sale_of_shares> sale_of_whole_holding(const global_ram&, const holding&,
                                                    order_kind sell_kind);

// 目標利益: empty means break-even (0); empty optional when the text is not an amount.
std::optional<std::int64_t> wanted_of_text(std::string_view target);

// Where the exit table opens: at the price for the wanted net profit when there is one, else at
// the break-even price, else at 1.
struct exit_start {
    std::optional<std::int32_t> wanted_price; // empty: no price on the steps nets `wanted`
    std::int32_t start;
};
// year_to_date_net: in a withheld account, the year's net so far (price_for_net_profit).
exit_start exit_start_of(const global_ram&, const sale_of_shares&, std::int64_t wanted,
                         bool topix500, std::int64_t year_to_date_net = 0);

struct reverse_run {
    enum class outcome { found, bad_position, bad_target, no_price } result;
    std::int32_t price = 0; // when found
};

reverse_run run_reverse(const global_ram&, const sale_of_shares&, std::string_view target,
                        bool topix500, std::int64_t year_to_date_net = 0);
reverse_run run_reverse(const global_ram&, std::string_view buy_money, std::string_view buy_num,
                        std::string_view target, order_kind buy_kind, order_kind sell_kind,
                        bool topix500);

} // namespace torumea
