// Filling the windows' lists from the ledger's histories.
#pragma once

#include "core/record/global_ram.h"

#include <QString>

#include <cstdint>

class QComboBox;

namespace torumea {

// An amount as every window shows it: "#,##0".
QString amount_text(std::int32_t);

// Writes the ten entries, newest first, as amounts with separators, then selects entry 0.
void fill_history_list(QComboBox*, const history&);

void set_buy_money_list(QComboBox* l_buy_money, const global_ram&);
void set_buy_num_list(QComboBox* l_buy_num, const global_ram&);

} // namespace torumea
