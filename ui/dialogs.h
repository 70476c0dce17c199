// The five dialogs the main window opens. Each prepares its window from the ledger record and
// the main window's balance box, shows it modally and returns when it has closed.
#pragma once

namespace torumea {

class main_window;

void open_in_out_window(main_window&);
void open_buy_window(main_window&);
void open_sell_window(main_window&);
void open_fee_window(main_window&);
void open_tax_window(main_window&);

} // namespace torumea
