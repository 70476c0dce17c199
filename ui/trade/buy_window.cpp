/*
 * Turns typed purchase figures into a command and posts it in two steps. calculate() runs the
 * boxes' text against the record and the balance text, shows the figures in the two grids and
 * keeps the resulting command; confirm() adds the band's facts to that command and hands it to the
 * post callback. prepare() has to run before fill(), because fill() ends in a calculation that may
 * enable the confirm button, and prepare() disables it.
 */
#include "ui/trade/buy_window.h"

#include "core/trades/trade.h"
#include "ui/dialogs.h"
#include "ui/texts/captions.h"
#include "ui/texts/journal_texts.h"
#include "ui/texts/messages.h"
#include "ui/toolkit/set_fig.h"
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
constexpr int client_width = 2610;
constexpr int client_height = 3930;
// At 96 DPI 15 twips make one pixel, so the client size above comes to 174 by 262 pixels.
constexpr twips_rect market_rect{360, 120, 975, 180};
constexpr twips_rect limit_rect{1680, 120, 735, 180};
constexpr twips_rect cost_label_rect{120, 480, 375, 255};
constexpr twips_rect l_cost_rect{600, 480, 975, 270};
constexpr twips_rect numral_label_rect{120, 840, 375, 255};
constexpr twips_rect l_numral_rect{600, 840, 975, 270};
constexpr twips_rect k_keisan_rect{1680, 720, 855, 375};
constexpr twips_rect buy_fig_rect{120, 1200, 2415, 1245};
constexpr twips_rect cash_frame_rect{120, 2520, 2415, 900};
constexpr twips_rect cash_fig_rect{120, 240, 2175, 555}; // inside the frame
constexpr twips_rect k_return_rect{120, 3480, 855, 375};
constexpr twips_rect k_cancel_rect{1560, 3480, 855, 375};

constexpr int market = 0;
constexpr int limit = 1;

const QString caption = QStringLiteral("買い付け");
const QString k_return_tip = QStringLiteral("計算結果を現金残高に記録します");

} // namespace

buy_window::buy_window(QWidget* parent, const global_ram& ram, QString money_text,
                       post_trade_change post, const std::vector<security_facts>& known,
                       const band_accounts& accounts)
    : fixed_dialog("buy", caption, client_width, client_height, parent), ram_(ram),
      money_text_(std::move(money_text)), post_(std::move(post)) {
    // The position in this list becomes the button's id, so the order must match the constants
    // market (0) and limit (1).
    k_buy_sw_ = make_option_group(
        this, "k_buy_sw",
        {{this, captions::market(), market_rect}, {this, captions::limit(), limit_rect}});
    make_label(this, captions::unit_price(), cost_label_rect);
    l_cost_ = make_text_box(this, "l_cost", l_cost_rect);
    make_label(this, captions::share_count(), numral_label_rect);
    l_numral_ = make_text_box(this, "l_numral", l_numral_rect);
    QPushButton* k_keisan = make_button(this, "k_keisan", captions::calculate(), k_keisan_rect);
    buy_fig_ = make_figure_grid(this, figure_grid::buy, buy_fig_rect);
    QGroupBox* cash_frame = make_frame(this, captions::cash_balance(), cash_frame_rect);
    // The grid's parent is the frame, not the window, so its rectangle counts from the frame's
    // corner and moves with it.
    cash_fig_ = make_figure_grid(cash_frame, figure_grid::cash, cash_fig_rect);
    k_return_ = make_button(this, "k_return", captions::confirm(), k_return_rect, k_return_tip);
    QPushButton* k_cancel =
        make_button(this, "k_cancel", captions::cancel(), k_cancel_rect, captions::forget_tip());

    set_focus_order({option_widget(k_buy_sw_, market), option_widget(k_buy_sw_, limit), l_cost_,
                     l_numral_, k_keisan, buy_fig_, k_return_, k_cancel, cash_fig_});

    band_ = new trade_band(this, trade_band::shape::security_and_dates, client_width, client_height,
                           known, accounts);

    connect(k_keisan, &QPushButton::clicked, this, [this] { calculate(); });
    connect(k_return_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(k_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

// The confirm button stays disabled until a calculation yields a pending purchase. The option is
// selected before the focus is set, since a group without a selected option has no button to take
// it.
void buy_window::prepare() {
    set_up_buy_grid(buy_fig_);
    set_up_cash_grid(cash_fig_, money_text_);
    select_option(k_buy_sw_, market);
    k_return_->setEnabled(false);
    focus_selected_option(k_buy_sw_);
}

void buy_window::fill(const journal_row& row) {
    setWindowTitle(kind_text(row.kind) + correction_caption()); // short enough for any title bar
    band_->set_security(row.code, row.name);
    // A row without a trade date leaves the band's date as it stands.
    if (row.trade_date) band_->set_trade_date(*row.trade_date);
    select_option(k_buy_sw_, order_of(row) == order_kind::limit ? limit : market);
    // Plain digits go into the boxes because calculate() reads them back as text, just as if they
    // had been typed.
    l_cost_->setText(QString::number(row.unit_price));
    l_numral_->setText(QString::number(row.shares));
    // Running the calculation at once fills the grids and lets the posting be confirmed without
    // pressing the calculate button first.
    calculate();
}

// Each part of the run is shown only if it was reached. Text edited after a run has no effect on
// the kept command until the next calculation.
void buy_window::calculate() {
    const buy_run run =
        run_buy(ram_, money_text_.toStdString(), l_cost_->text().toStdString(),
                l_numral_->text().toStdString(),
                option_selected(k_buy_sw_, limit) ? order_kind::limit : order_kind::market);
    if (run.buy) show_figures(buy_fig_, *run.buy);
    if (run.cash) show_figures(cash_fig_, *run.cash);
    // A pending purchase must come with its cash figures: run.cash is read here without a check of
    // its own. The command and the balance it leaves are replaced together, so the question in
    // confirm() speaks of the same run that is posted.
    if (run.pending) {
        command_ =
            buy_command{run.cash->before,
                        run.pending->buy_money,
                        run.pending->buy_num,
                        option_selected(k_buy_sw_, limit) ? order_kind::limit : order_kind::market,
                        {}};
        cash_after_ = run.pending->new_cash;
        k_return_->setEnabled(true);
    }
}

// Without a complete run, or without facts from the band, nothing is posted and the window stays
// open.
void buy_window::confirm() {
    if (!command_) return;
    const std::optional<band_facts> facts = band_->facts();
    if (!facts) return;
    // Nothing is refused: a balance below zero may be a margin or a deposit still to come.
    if (cash_after_ < 0 && !ask_yes_no(this, "cash_below_zero", windowTitle(),
                                       cash_below_zero_text(amount_text(cash_after_)),
                                       post_anyway_caption(), back_caption(), true))
        return;
    // The band is put into a copy, so command_ stays without one. If the post is not accepted, the
    // window stays open and the next confirmation reads the band afresh.
    buy_command command = *command_;
    command.band = *facts;
    if (post_(command) == trade_outcome::posted) accept();
}

// fill() must fall between prepare() and exec(), which show_prepared leaves no room for. The
// result is true only after a posting, as accept() is called nowhere else in the window.
bool run_buy_dialog(QWidget* parent, const global_ram& ram, const QString& money_text,
                    const post_trade_change& post, const std::vector<security_facts>& known,
                    const band_accounts& accounts, const journal_row* filled) {
    buy_window window(parent, ram, money_text, post, known, accounts);
    window.prepare();
    if (filled) window.fill(*filled);
    return window.exec() == QDialog::Accepted;
}

} // namespace torumea
