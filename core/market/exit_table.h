// The table of exit prices: a sale at each price on the steps around a chosen one.
#pragma once

#include "core/record/global_ram.h"
#include "core/trades/trade.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace torumea {

// One price of the table, with the sale there as the sell window works it out.
struct exit_row {
    std::int32_t price;
    std::int32_t proceeds;     // as the sell grid shows them
    std::int32_t fees;         // commission with its consumption tax
    std::int32_t transfer_tax; // withheld or owed
    std::int64_t net;          // net_profit of the sale
    float ratio;               // net against the position's cost, in per cent
    bool wanted;               // the price for the wanted net
};

// Steps shown above and below the chosen price.
constexpr int exit_table_reach = 10;

// The chosen price (taken up to the steps) and up to exit_table_reach steps above and below
// it, highest first: fewer near 1 yen, and none whose sale leaves the 32-bit range.
// `wanted_price` marks its row.
std::vector<exit_row> exit_table(const global_ram&, const buy_figures& position, std::int32_t count,
                                 std::uint8_t flag, bool topix500, std::int32_t chosen,
                                 std::optional<std::int32_t> wanted_price);

} // namespace torumea
