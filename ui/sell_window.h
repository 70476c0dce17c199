// The sell window: checks a sale of shares bought earlier and records the new balance and the
// accumulated transfer tax.
#pragma once

#include "core/trade_runs.h"
#include "ui/dialogs.h"
#include "ui/toolkit.h"

#include <optional>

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
    // it reads.
    sell_window(QWidget* parent, const global_ram&, QString money_text, post_change post,
                const std::vector<security_facts>& known);

    // What the main window's button does before showing the window.
    void prepare();

private:
    void calculate();
    void confirm();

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
};

} // namespace torumea
