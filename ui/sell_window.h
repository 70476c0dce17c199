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

class main_window;

class sell_window : public fixed_dialog {
public:
    explicit sell_window(main_window& owner);

    // What the main window's button does before showing the window.
    void prepare();

private:
    void calculate();
    void confirm();

    main_window& owner_;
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
