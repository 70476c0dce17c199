// The settings dialogs are not built yet: their menu items do nothing.
#include "ui/dialogs.h"

namespace torumea {

void open_fee_window(main_window&) {}
void open_tax_window(main_window&) {}

} // namespace torumea
