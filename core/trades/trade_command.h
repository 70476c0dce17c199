// A trade window's command: what the user asked for, handed to the record's owner, who works
// out from the record as it stands the record after the trade and the trade's journal row.
#pragma once

#include "core/record/global_ram.h"
#include "core/record/journal_row.h"
#include "core/record/switches.h"
#include "core/trades/posting.h"
#include "core/trades/trade.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace torumea {

// What the band above a trade window says of the trade.
struct band_facts {
    std::string code; // ASCII; empty: no security
    std::string name;
    std::chrono::year_month_day trade_date, settle_date;
    std::int64_t account = 0; // the band's l_account (core/record/account.h); 0: none
};

// Every command carries the balance its run started from: the balance box, chosen or typed.
struct cash_command {
    cash_direction direction;
    std::int32_t started_from, cash;
    band_facts band;
};

struct buy_command {
    std::int32_t started_from, price, count;
    order_kind kind;
    band_facts band;
};

// position: the buy of the shares sold, typed or a holding's (core/trades/holding_sale.h).
struct sale_command {
    std::int32_t started_from;
    buy_figures position;
    std::int32_t count, price;
    order_kind kind;
    band_facts band;
};

using trade_command = std::variant<cash_command, buy_command, sale_command>;

// The record as the trade leaves it and the trade's row, as far as the trade knows it (the
// session completes it: core/trades/posting.h).
struct trade_posting {
    global_ram after;
    journal_row row;
};

// Empty when the trade cannot be posted on this record: its figures go beyond what they can
// hold, or the accumulated tax or profit would overflow.
std::optional<trade_posting> trade_posting_of(const global_ram& now, const trade_command&);

// What came of a trade window's command.
enum class trade_outcome {
    posted,
    cannot_post, // trade_posting_of gave nothing: nothing posted
    refused,     // the posting was refused (the journal could not take it), and told
};

// The command worked out on now, the record as it stands, and posted.
trade_outcome post_trade(const global_ram& now, const trade_command&, const record_post&);

} // namespace torumea
