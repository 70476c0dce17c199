// The transfer tax settings window: withholding or own tax return, and the rate. The option
// is stored when chosen, the rate on confirm.
#pragma once

#include "ui/toolkit.h"

class QButtonGroup;
class QLineEdit;

namespace torumea {

class main_window;

class tax_window : public fixed_dialog {
public:
    explicit tax_window(main_window& owner);

    // Fills the window from the ledger record, as the menu item does before showing it.
    void prepare();

private:
    void confirm();

    main_window& owner_;
    QButtonGroup* k_tax_sw_ = nullptr;
    QLineEdit* t_tax_p_ = nullptr;
};

} // namespace torumea
