/*
 * Works out the cash balance after a deposit or withdrawal and posts the change once the user
 * confirms. calculate() runs the typed amount and, when the run is complete, stores a command and
 * enables the confirm button. confirm() adds the band's facts to that command and hands it to
 * post_, closing the window only if it was posted. prepare() has to come before fill(), because it
 * resets the option and disables the button that fill() may enable.
 */
#include "ui/trade/in_out_window.h"

#include "core/numbers/number_text.h"
#include "core/trades/trade.h"
#include "ui/dialogs.h"
#include "ui/texts/captions.h"
#include "ui/texts/journal_texts.h"
#include "ui/trade/figure_grids.h"
#include "ui/trade/trade_band.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace torumea {

namespace {

// Client area and controls, in twips.
constexpr int client_width = 2595;
constexpr int client_height = 2595;
constexpr twips_rect deposit_rect{360, 120, 735, 180};
constexpr twips_rect withdrawal_rect{1440, 120, 735, 180};
constexpr twips_rect prompt_rect{120, 480, 1575, 255};
constexpr twips_rect l_add_cash_rect{240, 840, 1335, 270};
constexpr twips_rect k_keisan_rect{1680, 720, 855, 375};
constexpr twips_rect cash_frame_rect{120, 1200, 2415, 855};
constexpr twips_rect cash_fig_rect{120, 240, 2175, 555}; // inside the frame
constexpr twips_rect k_return_rect{120, 2160, 855, 375};
constexpr twips_rect k_cancel_rect{1560, 2160, 855, 375};

// These are the positions of the two options in the list given to make_option_group, so the list
// and the constants must change together.
constexpr int deposit = 0;
constexpr int withdrawal = 1;

const QString caption = QStringLiteral("入出金");
const QString deposit_caption = QStringLiteral("入金");
const QString withdrawal_caption = QStringLiteral("出金");
const QString prompt_caption = QStringLiteral("金額を入れて下さい");
const QString k_return_tip = QStringLiteral("現金残高に記録します");

} // namespace

in_out_window::in_out_window(QWidget* parent, const global_ram& ram, QString money_text,
                             post_trade_change post)
    : fixed_dialog("in_out", caption, client_width, client_height, parent), ram_(ram),
      money_text_(std::move(money_text)), post_(std::move(post)) {
    k_output_ = make_option_group(
        this, "k_output",
        {{this, deposit_caption, deposit_rect}, {this, withdrawal_caption, withdrawal_rect}});
    make_label(this, prompt_caption, prompt_rect);
    l_add_cash_ = make_text_box(this, "l_add_cash", l_add_cash_rect);
    QPushButton* k_keisan = make_button(this, "k_keisan", captions::calculate(), k_keisan_rect);
    QGroupBox* cash_frame = make_frame(this, captions::cash_balance(), cash_frame_rect);
    cash_fig_ = make_figure_grid(cash_frame, figure_grid::cash, cash_fig_rect);
    k_return_ = make_button(this, "k_return", captions::confirm(), k_return_rect, k_return_tip);
    QPushButton* k_cancel =
        make_button(this, "k_cancel", captions::cancel(), k_cancel_rect, captions::forget_tip());

    set_focus_order({option_widget(k_output_, 0), option_widget(k_output_, 1), l_add_cash_,
                     k_keisan, k_return_, k_cancel, cash_fig_});

    // Created after the other controls, since the band moves those already present into the
    // window's body below it.
    band_ = new trade_band(this, trade_band::shape::dates, client_width, client_height, {});

    connect(k_keisan, &QPushButton::clicked, this, [this] { calculate(); });
    connect(k_return_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(k_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void in_out_window::prepare() {
    select_option(k_output_, deposit);
    set_up_cash_grid(cash_fig_, money_text_);
    // Nothing can be confirmed until calculate() has produced a command.
    k_return_->setEnabled(false);
    focus_selected_option(k_output_);
}

void in_out_window::fill(const journal_row& row) {
    setWindowTitle(kind_text(row.kind) + correction_caption()); // short enough for any title bar
    // A row without a trade date leaves the band's own date standing.
    if (row.trade_date) band_->set_trade_date(*row.trade_date);
    select_option(k_output_, row.kind == journal_kind::deposit ? deposit : withdrawal);
    // The row is turned back into what the user would have typed, an amount without a sign: a
    // balance going from 500 to 200 moved by -300 and shows 300. The option carries the direction.
    const std::int64_t moved = row.cash_after - row.cash_before;
    l_add_cash_->setText(QString::number(moved < 0 ? -moved : moved));
    // Running at once shows the figures and, if the run is complete, lets the row be confirmed
    // without pressing the calculate button.
    calculate();
}

void in_out_window::calculate() {
    const in_out_run run = run_in_out(
        ram_, money_text_.toStdString(), l_add_cash_->text().toStdString(),
        option_selected(k_output_, deposit) ? cash_direction::deposit : cash_direction::withdrawal);
    if (run.cash) show_figures(cash_fig_, *run.cash);
    if (run.pending) {
        // The direction is read from ram_, where the run has just kept its choice, and not from
        // the buttons again. A pending run must also carry its cash figures, as they are read here
        // untested.
        command_ = cash_command{cash_direction_of(ram_),
                                run.cash->before,
                                text_to_long(l_add_cash_->text().toStdString()),
                                {}};
        k_return_->setEnabled(true);
    }
}

void in_out_window::confirm() {
    if (!command_) return;
    const std::optional<band_facts> facts = band_->facts();
    if (!facts) return;
    // The band goes into a copy, so a post that is refused leaves command_ as it was and the next
    // confirmation reads the band afresh.
    cash_command command = *command_;
    command.band = *facts;
    if (post_(command) == trade_outcome::posted) accept();
}

bool run_in_out_dialog(QWidget* parent, const global_ram& ram, const QString& money_text,
                       const post_trade_change& post, const journal_row* filled) {
    in_out_window window(parent, ram, money_text, post);
    window.prepare();
    if (filled) window.fill(*filled);
    // True means the change was posted, since accept() is called only after that; cancelling gives
    // false.
    return window.exec() == QDialog::Accepted;
}

} // namespace torumea
