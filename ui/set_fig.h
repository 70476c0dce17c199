// Filling the windows' lists from the ledger's histories.
#pragma once

#include "core/global_ram.h"

class QComboBox;

namespace torumea {

// Writes the ten entries, newest first, as amounts with separators, then selects entry 0.
void fill_history_list(QComboBox*, const history&);

void set_buy_money_list(QComboBox* l_buy_money, const global_ram&);
void set_buy_num_list(QComboBox* l_buy_num, const global_ram&);

} // namespace torumea
