// The exit table (価格表): the sale of a position at each price on the steps around a chosen
// one, ten steps each way, with the price for the wanted net profit marked.
#pragma once

#include "core/market/exit_runs.h"
#include "core/record/global_ram.h"
#include "core/trades/trade.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace torumea {

class exit_table_model;

// Told when the user switches the security's finer price steps, to keep the choice.
using topix500_notice = std::function<void(bool)>;

class exit_table_window : public QDialog {
public:
    exit_table_window(QWidget* parent, const global_ram&, const sale_of_shares&,
                      std::int64_t wanted, bool topix500, topix500_notice changed = {});

private:
    // The wanted price on the steps in use, and the table from it.
    void find_wanted();
    void show_from(std::int32_t start);
    void show_typed_start();
    void switch_steps(bool topix500);

    const global_ram ram_; // the settings the table is worked out under
    const sale_of_shares sale_;
    const std::int64_t wanted_;
    bool topix500_;
    topix500_notice changed_;
    std::optional<std::int32_t> wanted_price_;
    exit_table_model* model_ = nullptr;
    QLineEdit* l_start_ = nullptr;
    QCheckBox* k_topix500_ = nullptr;
    QLabel* t_wanted_ = nullptr;
    QTableView* view_ = nullptr;
};

// From the sell window, and from the holdings window's selected row.
void run_exit_table_dialog(QWidget* parent, const global_ram&, const buy_figures& position,
                           std::int32_t count, std::uint8_t flag, bool topix500,
                           std::int64_t wanted = 0, const topix500_notice& changed = {});

} // namespace torumea
