// The commission settings window: the rate-based schedule, the flat table, the further
// discount and the consumption tax mode. Options are stored when chosen, boxes on confirm.
#pragma once

#include "core/ledger/settings_texts.h"
#include "core/record/global_ram.h"
#include "ui/dialogs.h"
#include "ui/toolkit/toolkit.h"

#include <array>

class QButtonGroup;
class QLineEdit;

namespace torumea {

class fee_window : public fixed_dialog {
public:
    // Shows the record and posts each change the user makes through post.
    fee_window(QWidget* parent, const global_ram&, post_settings_change post);

    // Fills the window from the ledger record, as the menu item does before showing it.
    void prepare();

private:
    // Selects the options of mini_sw and fee_sw and locks the schedule that is not in force.
    void set_fee_lock();
    // Today's consumption tax in the boxes: 外税 and 10, for the user to confirm.
    void fill_todays_rates();
    void confirm();

    global_ram ram_; // the record as shown: as given, then as each outcome left it
    const post_settings_change post_;
    QButtonGroup* k_sw_ = nullptr;
    QButtonGroup* k_mini_sw_ = nullptr;
    QButtonGroup* k_sotozei_sw_ = nullptr;
    QLineEdit* l_nari_ritu_ = nullptr;
    QLineEdit* l_sasi_ritu_ = nullptr;
    QLineEdit* l_nari_mini_ = nullptr;
    QLineEdit* l_sasi_mini_ = nullptr;
    QLineEdit* l_nari_max_ = nullptr;
    QLineEdit* l_sasi_max_ = nullptr;
    QLineEdit* l_more_ = nullptr;
    QLineEdit* l_sotozei_ritu_ = nullptr; // empty: the 5 % of the 66-line layout
    std::array<QLineEdit*, flat_rows> l_fix_level_{};
    std::array<QLineEdit*, flat_rows> l_fix_fee_{};
    // The boxes in the order their texts are stored.
    std::array<QLineEdit*, fee_text_count> stored_boxes_{};
};

} // namespace torumea
