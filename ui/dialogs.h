// The five dialogs the main window opens. Each is built from what it needs: its parent, a copy
// of the ledger record to show, a way to send what the user asks for and, for a trade, the
// balance box's text. It prepares itself, shows itself modally and hands back what it did once
// it has closed. No dialog holds the record itself.
#pragma once

#include "core/record/account.h"
#include "core/record/global_ram.h"
#include "core/record/journal_facts.h"
#include "core/record/journal_row.h"
#include "core/tax/account_context.h"
#include "core/tax/holdings.h"
#include "core/trades/posting.h"
#include "core/trades/settings_change.h"
#include "core/trades/trade_command.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace torumea {

// How the main window posts a change it makes itself: the clear, undo, a split
// (core/trades/posting.h).
using post_change = record_post;

// How a trade dialog changes the record: it hands over what the user asked for, and its owner
// works it out on the record as it stands and posts it (core/trades/trade_command.h). A dialog
// never changes the record itself; a refusal has been told, and the dialog stays open.
using post_trade_change = std::function<trade_outcome(const trade_command&)>;

// The accounts the buy and sell windows' band offers: the open ones, and the one chosen as the
// window opens (0: none). Without accounts the band offers none and posts in no account.
// context: what the journal knows of an account for a trade of those dates (its kind, a
// withheld account's year to date), so a sale shows the figures it will be posted with; empty
// when it cannot say.
struct band_accounts {
    std::vector<account> open;
    std::int64_t chosen = 0;
    std::function<std::optional<account_context>(std::int64_t account,
                                                 std::chrono::year_month_day trade_date,
                                                 std::chrono::year_month_day settle_date)>
        context;
};

// The trade dialogs: true when the trade was posted. A cancelled dialog leaves the record as it
// was. known: the securities the journal holds, offered in the buy and sell windows' band.
// filled: a past posting being corrected, whose values the window opens with (its balance box
// is money_text), its caption saying so; null for a new posting.
[[nodiscard]] bool run_in_out_dialog(QWidget* parent, const global_ram&, const QString& money_text,
                                     const post_trade_change&, const journal_row* filled = nullptr);
[[nodiscard]] bool run_buy_dialog(QWidget* parent, const global_ram&, const QString& money_text,
                                  const post_trade_change&,
                                  const std::vector<security_facts>& known,
                                  const band_accounts& accounts = {},
                                  const journal_row* filled = nullptr);

// Which table of price steps a security trades on, kept per security by the dialog's owner:
// finer is asked with the security's code, keep is told when the user switches it. Either may
// be empty: the ordinary steps, nothing kept.
struct price_steps_keeper {
    std::function<bool(const std::string& code)> finer;
    std::function<void(const std::string& code, bool topix500)> keep;
    // The year's net so far of the band's account when it withholds (0 otherwise, or when
    // empty): the 逆算's sale is taxed on the change in the year's withholding.
    std::function<std::int64_t(const band_facts&)> year_to_date_net = {};
};

// The holdings the sell window's band offers, and the code of the one chosen as the window
// opens (empty: none). Without holdings the window sells as it always has.
struct sell_holdings {
    std::vector<holding> held;
    std::string chosen;
};

// steps: for the sell window's 逆算 and 価格表, by the security in its band.
[[nodiscard]] bool
run_sell_dialog(QWidget* parent, const global_ram&, const QString& money_text,
                const post_trade_change&, const std::vector<security_facts>& known,
                const price_steps_keeper& steps = {}, const sell_holdings& holdings = {},
                const band_accounts& accounts = {}, const journal_row* filled = nullptr);

// How a settings dialog changes the record: it hands over what the user picked or typed, and
// its owner applies that to the record as it stands and posts it (core/trades/settings_change.h).
using post_settings_change = std::function<settings_outcome(const settings_change&)>;

// The settings dialogs post each change as it is made: an option picked, the boxes confirmed.
// They show the record as given, and then as each outcome leaves it.
void run_fee_dialog(QWidget* parent, const global_ram&, const post_settings_change&);
void run_tax_dialog(QWidget* parent, const global_ram&, const post_settings_change&);

} // namespace torumea
