// The sell window: checks a sale of shares bought earlier and records the new balance and the
// accumulated transfer tax.
#pragma once

#include "core/market/exit_runs.h"
#include "core/tax/holdings.h"
#include "core/trades/trade_command.h"
#include "core/trades/trade_runs.h"
#include "ui/dialogs.h"
#include "ui/toolkit/toolkit.h"

#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace torumea {

class trade_band;

class sell_window : public fixed_dialog {
public:
    // Reads the record and posts through post; money_text is the main window's balance box as
    // it reads. steps: which table of price steps the band's security trades on, asked at each
    // use, and who keeps it when the exit table switches it. holdings and accounts: what the
    // band offers.
    sell_window(QWidget* parent, const global_ram&, QString money_text, post_trade_change post,
                const std::vector<security_facts>& known, price_steps_keeper steps = {},
                sell_holdings holdings = {}, const band_accounts& accounts = {});

    // What the main window's button does before showing the window.
    void prepare();
    // Opens with a past sale's values, to correct it: the holding of its code chosen when
    // there is one, else the position typed from its cost.
    void fill(const journal_row&);

private:
    void calculate();
    void confirm();

    // The sale's target: the price for the wanted net, and the exit table.
    void reverse();
    void open_exit_table();
    // The position typed, or of the holding chosen; told why when there is none.
    std::optional<sale_of_shares> typed_sale();
    // The steps of the security in the band; the ordinary ones without a code or a keeper.
    bool finer_steps() const;
    void keep_steps(bool topix500);

    // A sale of a holding: the band's list, the choice, the run from the holding.
    void offer_holdings();
    void fill_holdings();
    void choose_holding(int index);
    // The code typed in the band is a holding's: it is chosen, as if picked from the list, so
    // the sale is costed from it; the shares typed stay.
    void choose_holding_of_typed_code();
    const holding* held_by_code(const std::string& code) const;
    std::optional<sell_run> run_of_holding();
    // Why the share count sells nothing of the holding, with the count selected to correct.
    void tell_of_count(const QString& text);
    bool band_matches_holding(const std::string& code);
    // A sale in an account: its tax by the account's kind, as it will be posted; false when
    // its figures go beyond range, told.
    bool in_account(sell_run&);
    // The settings the price for a wanted net and the exit table work with: a NISA sale pays
    // no transfer tax. (A withheld account's year so far is not taken into them.)
    const global_ram& settings_for_target();
    // The figures shown are another trade's: calculated again before they are posted.
    void forget_run();

    const global_ram ram_; // the record as the window opened on it
    const QString money_text_;
    const post_trade_change post_;
    QButtonGroup* k_buy_sw_ = nullptr;
    QComboBox* l_buy_money_ = nullptr;
    QComboBox* l_buy_num_ = nullptr;
    bool count_given_ = false; // typed or picked, rather than the last buy offered
    QButtonGroup* k_sell_sw_ = nullptr;
    QLineEdit* l_sell_money_ = nullptr;
    QTableWidget* buy_fig_ = nullptr;
    QTableWidget* sell_fig_ = nullptr;
    QTableWidget* cash_fig_ = nullptr;
    QPushButton* k_return_ = nullptr;
    // Those of the last complete run only, so a confirmation matches what was shown.
    std::optional<sale_command> command_; // without its band, taken at the confirm
    trade_band* band_ = nullptr;

    // The sale's target.
    QLineEdit* l_target_ = nullptr;
    const price_steps_keeper steps_;

    sell_holdings holdings_;
    band_accounts accounts_;
    global_ram untaxed_; // the record without transfer tax, for a NISA sale's target
    std::vector<const holding*> offered_; // the band's list, after its first entry
    const holding* chosen_ = nullptr;     // the holding sold, if one is chosen
    std::string run_code_;                // the holding of the last complete run, if any
};

} // namespace torumea
