// The buy window: checks a purchase of shares and records the new balance and the buy's unit
// price and share count.
#pragma once

#include "core/trades/trade_command.h"
#include "core/trades/trade_runs.h"
#include "ui/dialogs.h"
#include "ui/toolkit/toolkit.h"

#include <optional>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace torumea {

class trade_band;

class buy_window : public fixed_dialog {
public:
    // Reads the record and posts through post; money_text is the main window's balance box as
    // it reads. accounts: what the band offers.
    buy_window(QWidget* parent, const global_ram&, QString money_text, post_trade_change post,
               const std::vector<security_facts>& known, const band_accounts& accounts = {});

    // What the main window's button does before showing the window.
    void prepare();
    // Opens with a past posting's values, to correct it.
    void fill(const journal_row&);

private:
    void calculate();
    void confirm();

    const global_ram ram_; // the record as the window opened on it
    const QString money_text_;
    const post_trade_change post_;
    QButtonGroup* k_buy_sw_ = nullptr;
    QLineEdit* l_cost_ = nullptr;
    QLineEdit* l_numral_ = nullptr;
    QTableWidget* buy_fig_ = nullptr;
    QTableWidget* cash_fig_ = nullptr;
    QPushButton* k_return_ = nullptr;
    // Those of the last complete run only, so a confirmation matches what was shown.
    std::optional<buy_command> command_; // without its band, taken at the confirm
    std::int32_t cash_after_ = 0;        // the balance that run leaves
    trade_band* band_ = nullptr;
};

} // namespace torumea
