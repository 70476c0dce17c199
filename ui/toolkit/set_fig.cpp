/*
 * Copies a history from the shared ledger state into a combo box, row i showing entry i as
 * formatted text.
 */
#include "ui/toolkit/set_fig.h"

#include "core/numbers/number_text.h"
#include "ui/toolkit/toolkit.h"

#include <QComboBox>

namespace torumea {

QString amount_text(std::int32_t value) {
    return QString::fromStdString(format_amount(value));
}

void fill_history_list(QComboBox* list, const history& entries) {
    // Rows already there are overwritten and missing ones appended, so a refill adds no
    // duplicates.
    for (std::size_t i = 0; i < entries.size(); ++i)
        set_list_entry(list, static_cast<int>(i), amount_text(entries[i]));
    // This also replaces whatever was typed in the box.
    select_entry(list, 0);
}

void set_buy_money_list(QComboBox* l_buy_money, const global_ram& ram) {
    fill_history_list(l_buy_money, ram.buy_money_hist);
}

void set_buy_num_list(QComboBox* l_buy_num, const global_ram& ram) {
    fill_history_list(l_buy_num, ram.buy_num_hist);
}

} // namespace torumea
