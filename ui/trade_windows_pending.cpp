// The trade dialogs are not built yet: their buttons do nothing.
#include "ui/dialogs.h"

namespace torumea {

void open_in_out_window(main_window&) {}
void open_buy_window(main_window&) {}
void open_sell_window(main_window&) {}

} // namespace torumea
