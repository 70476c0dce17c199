// The sell window: checks a sale of shares bought earlier and records the new balance and the
// accumulated transfer tax.
#pragma once

#include "core/exit_runs.h"
#include "core/trade_runs.h"
#include "ui/exit_table_window.h"
#include "ui/toolkit.h"

#include <functional>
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

    // Whether the security sold trades on the finer steps, asked at each use, and who keeps
    // the choice when the exit table switches it. Without them: the ordinary steps.
    void set_price_steps(std::function<bool()> topix500, topix500_notice changed);

private:
    void calculate();
    void confirm();

    // The sale's target: the price for the wanted net, and the exit table.
    void reverse();
    void open_exit_table();
    std::optional<sale_of_shares> typed_sale();
    bool finer_steps() const;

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

    // The sale's target.
    QLineEdit* l_target_ = nullptr;
    std::function<bool()> topix500_;
    topix500_notice topix500_changed_;
};

} // namespace torumea
