// The five dialogs the main window opens. Each is built from what it needs: its parent, the
// ledger record and, for a trade, the balance box's text. It prepares itself, shows itself
// modally and hands back what it did once it has closed.
#pragma once

#include "core/global_ram.h"

#include <QString>

#include <functional>

class QWidget;

namespace torumea {

// The trade dialogs: true when the trade was posted into the record. A cancelled dialog
// leaves the record as it was, but for the deposit run's in_flag.
[[nodiscard]] bool run_in_out_dialog(QWidget* parent, global_ram&, const QString& money_text);
[[nodiscard]] bool run_buy_dialog(QWidget* parent, global_ram&, const QString& money_text);
[[nodiscard]] bool run_sell_dialog(QWidget* parent, global_ram&, const QString& money_text);

// Told after each change a settings dialog makes to the record: an option picked, the boxes
// confirmed.
using change_notice = std::function<void()>;

void run_fee_dialog(QWidget* parent, global_ram&, const change_notice& changed);
void run_tax_dialog(QWidget* parent, global_ram&, const change_notice& changed);

} // namespace torumea
