// The sell window: checks a sale of shares bought earlier and records the new balance and the
// accumulated transfer tax.
#pragma once

#include "core/holdings.h"
#include "core/trade_runs.h"
#include "ui/dialogs.h"
#include "ui/toolkit.h"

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

// The holdings the band offers, and the code of the one chosen as the window opens (empty:
// none). Without holdings the window sells as it always has.
struct sell_holdings {
    std::vector<holding> held;
    std::string chosen;
};

class sell_window : public fixed_dialog {
public:
    // Reads the record and posts through post; money_text is the main window's balance box as
    // it reads.
    sell_window(QWidget* parent, const global_ram&, QString money_text, post_change post,
                const std::vector<security_facts>& known, sell_holdings holdings = {});

    // What the main window's button does before showing the window.
    void prepare();

private:
    void calculate();
    void confirm();

    // A sale of a holding: the band's list, the choice, the run from the holding.
    void offer_holdings();
    void choose_holding(int index);
    std::optional<sell_run> run_of_holding();
    bool band_matches_holding(const std::string& code);

    const global_ram& ram_;
    const QString money_text_;
    const post_change post_;
    QButtonGroup* k_buy_sw_ = nullptr;
    QComboBox* l_buy_money_ = nullptr;
    QComboBox* l_buy_num_ = nullptr;
    QButtonGroup* k_sell_sw_ = nullptr;
    QLineEdit* l_sell_money_ = nullptr;
    QTableWidget* buy_fig_ = nullptr;
    QTableWidget* sell_fig_ = nullptr;
    QTableWidget* cash_fig_ = nullptr;
    QPushButton* k_return_ = nullptr;
    // Those of the last complete run only, so a confirmation matches what was shown.
    std::optional<sell_pending> pending_;
    std::optional<journal_row> row_; // the journal's row of that run
    trade_band* band_ = nullptr;
    sell_holdings holdings_;
    std::vector<const holding*> offered_; // the band's list, after its first entry
    const holding* chosen_ = nullptr;     // the holding sold, if one is chosen
    std::string run_code_;                // the holding of the last complete run, if any
};

// The sell window with the holdings offered in its band.
[[nodiscard]] bool run_sell_holding_dialog(QWidget* parent, const global_ram&,
                                           const QString& money_text, const post_change&,
                                           const std::vector<security_facts>& known,
                                           const sell_holdings&);

} // namespace torumea
