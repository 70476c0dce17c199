/*
 * Builds the transfer tax dialog and carries its two settings to the ledger by different routes. A
 * click on an option posts a change of tax_sw at once, while the rate stays plain text in its box
 * until confirm posts it. Both routes replace ram_ with the record in the outcome, so the next
 * comparison or refill starts from what is stored. prepare has to run before the window is shown,
 * because the constructor neither marks an option nor fills the box.
 */
#include "ui/settings/tax_window.h"

#include "core/ledger/settings_texts.h"
#include "core/tax/transfer_tax.h"
#include "ui/dialogs.h"
#include "ui/settings/box_refusal.h"
#include "ui/settings/settings_option.h"
#include "ui/texts/captions.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>

namespace torumea {

namespace {

// Client area and controls, in twips; 720 wider than the classic layout, for the button that
// fills the rate box in at its right.
constexpr int client_width = 3690;
constexpr int client_height = 1920;
constexpr twips_rect withholding_rect{120, 120, 2895, 255};
constexpr twips_rect own_return_rect{120, 480, 2775, 180};
constexpr twips_rect rate_label_rect{120, 960, 855, 255};
constexpr twips_rect t_tax_p_rect{1200, 960, 735, 270};
// Ends at 2055 + 1515 = 3570, which leaves a margin of 120 inside the client width of 3690.
constexpr twips_rect k_todays_rates_rect{2055, 930, 1515, 330};
constexpr twips_rect k_ok_rect{120, 1440, 975, 375};
constexpr twips_rect k_cancel_rect{1800, 1440, 975, 375};

QString caption() {
    return QStringLiteral("譲渡税の設定");
}
QString withholding_caption() {
    return QStringLiteral("源泉徴収にする(確定申告不要)");
}
QString own_return_caption() {
    return QStringLiteral("確定申告する");
}
QString rate_caption() {
    return QStringLiteral("税率(%)：");
}
// The box and the tip both take the rate from here, so they cannot show different figures.
QString todays_rates_text() {
    return QString::fromStdString(transfer_tax_rate_to_text(todays_transfer_tax_rate));
}
QString todays_rates_tip() {
    return QStringLiteral("%1％にします。決定で保存されます").arg(todays_rates_text());
}
QString k_cancel_caption() {
    return QStringLiteral("取消(&C)");
}

} // namespace

tax_window::tax_window(QWidget* parent, const global_ram& ram, post_settings_change post)
    : fixed_dialog("tax", caption(), client_width, client_height, parent), ram_(ram),
      post_(std::move(post)) {
    // The position in this list is the number stored in tax_sw: 0 for withholding, 1 for the own
    // return. Swapping the entries would change the meaning of stored records.
    k_tax_sw_ = make_option_group(this, "k_tax_sw",
                                  {{this, withholding_caption(), withholding_rect},
                                   {this, own_return_caption(), own_return_rect}});
    make_label(this, rate_caption(), rate_label_rect);
    t_tax_p_ = make_text_box(this, "t_tax_p", t_tax_p_rect);
    QPushButton* k_ok = make_button(this, "k_ok", captions::confirm(), k_ok_rect);
    QPushButton* k_cancel = make_button(this, "k_cancel", k_cancel_caption(), k_cancel_rect);
    QPushButton* k_todays_rates = make_button(this, "k_todays_rates", captions::todays_rates(),
                                              k_todays_rates_rect, todays_rates_tip());

    set_focus_order({option_widget(k_tax_sw_, 0), option_widget(k_tax_sw_, 1), t_tax_p_, k_ok,
                     k_cancel, k_todays_rates});

    // ram_ goes in by reference, so clicks and confirm work on the same copy of the record.
    store_option_clicks(k_tax_sw_, ram_, &global_ram::tax_sw, post_);
    // Fills the box without posting; the rate is stored when the user confirms.
    connect(k_todays_rates, &QPushButton::clicked, this, [this] {
        t_tax_p_->setText(todays_rates_text());
        t_tax_p_->setFocus(Qt::OtherFocusReason);
    });
    connect(k_ok, &QPushButton::clicked, this, [this] { confirm(); });
    // Closes without posting the rate. An option picked before this stays stored, since its click
    // has already posted it.
    connect(k_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void tax_window::prepare() {
    // Marking the stored option posts nothing, because the click handler returns when the value
    // equals the one in ram_.
    select_option(k_tax_sw_, ram_.tax_sw);
    t_tax_p_->setText(QString::fromStdString(tax_texts_of(ram_)[tax_box::rate]));
    // Comes after select_option, as the focus goes to whichever option is marked by then.
    focus_selected_option(k_tax_sw_);
}

void tax_window::confirm() {
    tax_texts texts;
    texts[tax_box::rate] = t_tax_p_->text().toStdString();
    // The list of switch changes is empty because the option was posted on its click. The rate is
    // sent as typed, and the receiver of the post judges it.
    const settings_outcome outcome = post_({{}, std::nullopt, texts});
    ram_ = outcome.record;
    if (outcome.box) refuse_box(t_tax_p_, outcome.box->reason);
    // After a refusal the dialog stays open, so the user can correct the rate and confirm again.
    if (outcome.done()) accept();
}

void run_tax_dialog(QWidget* parent, const global_ram& ram, const post_settings_change& post) {
    show_prepared<tax_window>(parent, ram, post);
}

} // namespace torumea
