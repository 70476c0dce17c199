// The five dialogs the main window opens. Each is built from what it needs: its parent, the
// ledger record, a way to post a change to it and, for a trade, the balance box's text. It
// prepares itself, shows itself modally and hands back what it did once it has closed.
#pragma once

#include "core/record/global_ram.h"
#include "core/record/journal_facts.h"
#include "core/record/journal_row.h"
#include "core/tax/holdings.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace torumea {

// How a dialog changes the record: it hands over the record as the change leaves it and what
// the change is (core/trades/posting.h), and its owner posts it. True when the change was made;
// false when it was refused, which the owner has told the user: the record is then as it was and
// the dialog stays open. A dialog never changes the record itself.
using post_change = std::function<bool(const global_ram& after, const journal_row& what)>;

// The trade dialogs: true when the trade was posted. A cancelled dialog leaves the record as it
// was. known: the securities the journal holds, offered in the buy and sell windows' band.
[[nodiscard]] bool run_in_out_dialog(QWidget* parent, const global_ram&, const QString& money_text,
                                     const post_change&);
[[nodiscard]] bool run_buy_dialog(QWidget* parent, const global_ram&, const QString& money_text,
                                  const post_change&, const std::vector<security_facts>& known);

// Which table of price steps a security trades on, kept per security by the dialog's owner:
// finer is asked with the security's code, keep is told when the user switches it. Either may
// be empty: the ordinary steps, nothing kept.
struct price_steps_keeper {
    std::function<bool(const std::string& code)> finer;
    std::function<void(const std::string& code, bool topix500)> keep;
};

// The holdings the sell window's band offers, and the code of the one chosen as the window
// opens (empty: none). Without holdings the window sells as it always has.
struct sell_holdings {
    std::vector<holding> held;
    std::string chosen;
};

// steps: for the sell window's 逆算 and 価格表, by the security in its band.
[[nodiscard]] bool run_sell_dialog(QWidget* parent, const global_ram&, const QString& money_text,
                                   const post_change&, const std::vector<security_facts>& known,
                                   const price_steps_keeper& steps = {},
                                   const sell_holdings& holdings = {});

// The settings dialogs post each change as it is made: an option picked, the boxes confirmed.
void run_fee_dialog(QWidget* parent, const global_ram&, const post_change&);
void run_tax_dialog(QWidget* parent, const global_ram&, const post_change&);

} // namespace torumea
