// A trade window's command: what the user asked for, handed to the record's owner, who works
// out from the record as it stands the record after the trade and the trade's journal row.
#pragma once

#include "core/record/global_ram.h"
#include "core/record/journal_row.h"
#include "core/record/switches.h"
#include "core/tax/account_context.h"
#include "core/trades/posting.h"
#include "core/trades/trade.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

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

// A buy or a sale in an account (band.account not 0) carries what the journal knows of it
// (core/tax/account_context.h); without it the trade cannot be posted.
struct buy_command {
    std::int32_t started_from, price, count;
    order_kind kind;
    band_facts band;
    std::optional<account_context> in_account = std::nullopt;
};

// position: the buy of the shares sold, typed or a holding's (core/trades/holding_sale.h).
struct sale_command {
    std::int32_t started_from;
    buy_figures position;
    std::int32_t count, price;
    order_kind kind;
    band_facts band;
    std::optional<account_context> in_account = std::nullopt;
};

using trade_command = std::variant<cash_command, buy_command, sale_command>;

// The record as the trade leaves it and the trade's row, as far as the trade knows it (the
// session completes it: core/trades/posting.h).
struct trade_posting {
    global_ram after;
    journal_row row;
};

// A sale's figures in an account, from eval_sell's under the ledger's settings: the transfer
// tax by the account's kind at today's rate. A withheld account takes the change in its year's
// withholding (the tax on its year-to-date net after the sale less that before), which is < 0
// after a loss, a refund added to the proceeds as the broker pays it; `specified` and `general`
// owe the tax on the gain on the return, as under tax_sw 1, and keep the proceeds whole; a NISA
// sale is untaxed. calc_error beyond an amount's range.
sell_figures sale_in_account(const sell_figures&, const buy_figures& position,
                             const account_context&);

// Why an account will not take a trade.
enum class account_refusal : std::uint8_t {
    none,
    unknown,   // in an account, but without its context
    closed,    // a closed account takes no postings
    nisa_room, // a buy beyond the NISA's room: `room` says what is left and which limit
    old_nisa,  // an old NISA account takes no buys dated 2024 or later
};
struct account_check {
    account_refusal refusal = account_refusal::none;
    nisa_buy_check room{}; // for nisa_room
};
// What the account says of a trade; none for a trade in no account and for cash.
account_check check_account_trade(const trade_command&);

// The command with what the journal knows of its account: the context account_context_of
// gives from the rows and accounts, for a buy or a sale in an account; nothing changes for
// one in no account or for cash, and an account the accounts lack stays without one.
// calc_error as account_context_of.
trade_command with_account_context(trade_command, const std::vector<journal_row>& rows,
                                   const std::vector<account>& accounts);
// The same with the context from `context_of` (account, trade date, settlement date), which
// the journal may read narrowly (core/journal/account_reads.h).
using account_context_source = std::function<std::optional<account_context>(
    std::int64_t account, std::chrono::year_month_day trade_date,
    std::chrono::year_month_day settle_date)>;
trade_command with_account_context(trade_command, const account_context_source& context_of);

// Empty when the trade cannot be posted on this record: its figures go beyond what they can
// hold, the accumulated tax or profit would overflow, or a trade in an account lacks its
// context. The account's refusals are check_account_trade's, not this.
std::optional<trade_posting> trade_posting_of(const global_ram& now, const trade_command&);

// What came of a trade window's command.
enum class trade_outcome {
    posted,
    cannot_post,        // trade_posting_of gave nothing: nothing posted
    refused,            // the posting was refused (the journal could not take it), and told
    refused_by_account, // check_account_trade refused it: nothing posted, nothing told
};

// A transfer between accounts (core/tax/account_moves.h): its row posted with the record as it
// stands, which a transfer leaves unchanged; posted or refused.
trade_outcome post_transfer(const global_ram& now, const journal_row& transfer, const record_post&);

// The command worked out on now, the record as it stands, and posted.
trade_outcome post_trade(const global_ram& now, const trade_command&, const record_post&);

} // namespace torumea
