// The transfer tax settings window: withholding or own tax return, and the rate. The option
// is stored when chosen, the rate on confirm.
#pragma once

#include "core/global_ram.h"
#include "ui/dialogs.h"
#include "ui/toolkit.h"

class QButtonGroup;
class QLineEdit;

namespace torumea {

class tax_window : public fixed_dialog {
public:
    // Works on the record and tells changed after each change it makes to it.
    tax_window(QWidget* parent, global_ram&, change_notice changed);

    // Fills the window from the ledger record, as the menu item does before showing it.
    void prepare();

private:
    void confirm();

    global_ram& ram_;
    const change_notice changed_;
    QButtonGroup* k_tax_sw_ = nullptr;
    QLineEdit* t_tax_p_ = nullptr;
};

} // namespace torumea
