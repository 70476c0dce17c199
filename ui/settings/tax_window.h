// The transfer tax settings window: withholding or own tax return, and the rate. The option
// is stored when chosen, the rate on confirm.
#pragma once

#include "core/record/global_ram.h"
#include "ui/dialogs.h"
#include "ui/toolkit/toolkit.h"

class QButtonGroup;
class QLineEdit;

namespace torumea {

class tax_window : public fixed_dialog {
public:
    // Shows the record and posts each change the user makes through post.
    tax_window(QWidget* parent, const global_ram&, post_settings_change post);

    // Fills the window from the ledger record, as the menu item does before showing it.
    void prepare();

private:
    void confirm();

    global_ram ram_; // the record as shown: as given, then as each outcome left it
    const post_settings_change post_;
    QButtonGroup* k_tax_sw_ = nullptr;
    QLineEdit* t_tax_p_ = nullptr;
};

} // namespace torumea
