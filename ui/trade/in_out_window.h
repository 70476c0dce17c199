// The deposit and withdrawal window: pays cash in or takes it out and records the new balance.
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

class in_out_window : public fixed_dialog {
public:
    // Works on a copy of the record, posted through post; money_text is the main window's
    // balance box as it reads.
    in_out_window(QWidget* parent, const global_ram&, QString money_text, post_trade_change post);

    // What the main window's button does before showing the window.
    void prepare();
    // Opens with a past deposit's or withdrawal's values, to correct it.
    void fill(const journal_row&);

private:
    void calculate();
    void confirm();

    global_ram ram_; // the deposit run keeps its choice here
    const QString money_text_;
    const post_trade_change post_;
    QButtonGroup* k_output_ = nullptr;
    QLineEdit* l_add_cash_ = nullptr;
    QTableWidget* cash_fig_ = nullptr;
    QPushButton* k_return_ = nullptr;
    // Those of the last complete run only, so a confirmation matches what was shown.
    std::optional<cash_command> command_; // without its band, taken at the confirm
    trade_band* band_ = nullptr;
};

} // namespace torumea
