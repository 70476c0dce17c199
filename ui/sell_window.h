// The sell window: checks a sale of shares bought earlier and records the new balance and the
// accumulated transfer tax.
#pragma once

#include "core/trade_runs.h"
#include "ui/toolkit.h"

#include <optional>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace torumea {

class sell_window : public fixed_dialog {
public:
    // Works on the record; money_text is the main window's balance box as it reads.
    sell_window(QWidget* parent, global_ram&, QString money_text);

    // What the main window's button does before showing the window.
    void prepare();

private:
    void calculate();
    void confirm();

    global_ram& ram_;
    const QString money_text_;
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
};

} // namespace torumea
