/*
 * Lays out and runs a dialog that works out a sale and posts it. prepare() fills the controls the
 * constructor made, calculate() runs the figures from the typed buy or from a chosen holding, and
 * confirm() posts. A run with a pending result sets pending_, row_ and run_code_ together, and
 * confirm() works from those and the band, not from the price and count boxes. So a figure edited
 * after a calculation has no effect on the posting until it is calculated again.
 */
#include "ui/sell_window.h"

#include "core/holding_sale.h"
#include "core/number_text.h"
#include "core/posting.h"
#include "core/trade.h"
#include "core/trade_rows.h"
#include "ui/captions.h"
#include "ui/dialogs.h"
#include "ui/figure_grids.h"
#include "ui/holdings_texts.h"
#include "ui/journal_texts.h"
#include "ui/set_fig.h"
#include "ui/trade_band.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace torumea {

namespace {

// Client area and controls, in twips.
constexpr int client_width = 5145;
constexpr int client_height = 3930;
constexpr twips_rect buy_frame_rect{120, 120, 2415, 1335};
// Inside the buy frame.
constexpr twips_rect buy_market_rect{360, 240, 975, 180};
constexpr twips_rect buy_limit_rect{1560, 240, 735, 180};
constexpr twips_rect buy_money_label_rect{240, 600, 375, 255};
constexpr twips_rect l_buy_money_rect{720, 600, 1575, 300};
constexpr twips_rect buy_num_label_rect{240, 960, 375, 255};
constexpr twips_rect l_buy_num_rect{720, 960, 1575, 300};
constexpr twips_rect sell_frame_rect{2640, 120, 2415, 855};
// Inside the sell frame.
constexpr twips_rect sell_market_rect{240, 240, 975, 180};
constexpr twips_rect sell_limit_rect{1440, 240, 735, 180};
constexpr twips_rect sell_money_label_rect{120, 480, 375, 255};
constexpr twips_rect l_sell_money_rect{720, 480, 1575, 270};
// Back in the client area.
constexpr twips_rect k_keisan_rect{2760, 1080, 1215, 375};
constexpr twips_rect buy_fig_rect{120, 1560, 2415, 1215};
constexpr twips_rect sell_fig_rect{2640, 1560, 2415, 1695};
constexpr twips_rect cash_frame_rect{120, 2880, 2415, 975};
constexpr twips_rect cash_fig_rect{120, 240, 2175, 555}; // inside the frame
constexpr twips_rect k_return_rect{2640, 3480, 855, 375};
constexpr twips_rect k_cancel_rect{4200, 3480, 855, 375};

// Positions of the options in both groups; they follow the order in which the constructor lists
// them.
constexpr int market = 0;
constexpr int limit = 1;

const QString caption = QStringLiteral("売り付け");
const QString buy_frame_caption = QStringLiteral("買い付け");
const QString sell_frame_caption = QStringLiteral("売り付け");
const QString k_return_tip = QStringLiteral("現金残高を記録します");

} // namespace

// ram_ is a reference, so the caller's record must outlive the window. holdings_ is the window's
// own, and offered_ and chosen_ point into its vector, so held must not change once
// offer_holdings() has run.
sell_window::sell_window(QWidget* parent, const global_ram& ram, QString money_text,
                         post_change post, const std::vector<security_facts>& known,
                         sell_holdings holdings)
    : fixed_dialog("sell", caption, client_width, client_height, parent), ram_(ram),
      money_text_(std::move(money_text)), post_(std::move(post)), holdings_(std::move(holdings)) {
    QGroupBox* buy_frame = make_frame(this, buy_frame_caption, buy_frame_rect);
    k_buy_sw_ = make_option_group(this, "k_buy_sw",
                                  {{buy_frame, captions::market(), buy_market_rect},
                                   {buy_frame, captions::limit(), buy_limit_rect}});
    make_label(buy_frame, captions::unit_price(), buy_money_label_rect);
    l_buy_money_ = make_combo_box(buy_frame, "l_buy_money", l_buy_money_rect);
    make_label(buy_frame, captions::share_count(), buy_num_label_rect);
    l_buy_num_ = make_combo_box(buy_frame, "l_buy_num", l_buy_num_rect);

    QGroupBox* sell_frame = make_frame(this, sell_frame_caption, sell_frame_rect);
    k_sell_sw_ = make_option_group(this, "k_sell_sw",
                                   {{sell_frame, captions::market(), sell_market_rect},
                                    {sell_frame, captions::limit(), sell_limit_rect}});
    make_label(sell_frame, captions::unit_price(), sell_money_label_rect);
    l_sell_money_ = make_text_box(sell_frame, "l_sell_money", l_sell_money_rect);

    QPushButton* k_keisan = make_button(this, "k_keisan", captions::calculate(), k_keisan_rect);
    buy_fig_ = make_figure_grid(this, figure_grid::buy, buy_fig_rect);
    sell_fig_ = make_figure_grid(this, figure_grid::sell, sell_fig_rect);
    QGroupBox* cash_frame = make_frame(this, captions::cash_balance(), cash_frame_rect);
    cash_fig_ = make_figure_grid(cash_frame, figure_grid::cash, cash_fig_rect);
    k_return_ = make_button(this, "k_return", captions::confirm(), k_return_rect, k_return_tip);
    QPushButton* k_cancel =
        make_button(this, "k_cancel", captions::cancel(), k_cancel_rect, captions::forget_tip());

    set_focus_order({option_widget(k_buy_sw_, market), option_widget(k_buy_sw_, limit),
                     l_buy_money_, l_buy_num_, option_widget(k_sell_sw_, market),
                     option_widget(k_sell_sw_, limit), l_sell_money_, k_keisan, buy_fig_, sell_fig_,
                     k_return_, k_cancel, cash_fig_});

    band_ = new trade_band(this,
                           holdings_.held.empty() ? trade_band::shape::security_and_dates
                                                  : trade_band::shape::holding_security_and_dates,
                           client_width, client_height, known);
    offer_holdings();

    connect(k_keisan, &QPushButton::clicked, this, [this] { calculate(); });
    connect(k_return_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(k_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

// The lists are filled before the holding is applied, because choose_holding() writes the
// holding's count and cost over the entries just selected there. Confirming stays off until
// calculate() has a pending result.
void sell_window::prepare() {
    set_up_buy_grid(buy_fig_);
    set_first_cell_current(buy_fig_);
    set_up_sell_grid(sell_fig_);
    set_first_cell_current(sell_fig_);
    set_up_cash_grid(cash_fig_, money_text_);
    select_option(k_buy_sw_, market);
    select_option(k_sell_sw_, market);
    set_buy_money_list(l_buy_money_, ram_);
    set_buy_num_list(l_buy_num_, ram_);
    k_return_->setEnabled(false);
    focus_selected_option(k_buy_sw_);
    if (QComboBox* choice = band_->holding_choice()) {
        // Entry 0 of the list stands for no holding, so offered_[2] is entry 3. Without a match
        // the selection stays where it was; if two offered holdings had the chosen code, the later
        // would win.
        for (std::size_t i = 0; i < offered_.size(); ++i)
            if (offered_[i]->code == holdings_.chosen)
                choice->setCurrentIndex(static_cast<int>(i) + 1);
        // Setting the index from code does not emit activated, so the choice has to be applied by
        // hand.
        choose_holding(choice->currentIndex());
        // Opened on a holding, what is left to type is the sale price.
        if (chosen_) l_sell_money_->setFocus();
    }
}

void sell_window::calculate() {
    // An empty result has two meanings here: with chosen_ set, run_of_holding() has refused the
    // count and warned already, so nothing more is done; without it, the run is made from the
    // buy's own boxes.
    const std::optional<sell_run> of_holding = chosen_ ? run_of_holding() : std::nullopt;
    if (chosen_ && !of_holding) return;
    const sell_run run =
        of_holding
            ? *of_holding
            : run_sell(ram_, money_text_.toStdString(), l_buy_money_->currentText().toStdString(),
                       l_sell_money_->text().toStdString(), l_buy_num_->currentText().toStdString(),
                       option_selected(k_buy_sw_, limit) ? order_kind::limit : order_kind::market,
                       option_selected(k_sell_sw_, limit) ? order_kind::limit : order_kind::market);
    // The parts are shown one by one, so a run that got only as far as the buy still fills that
    // grid.
    if (run.buy) show_figures(buy_fig_, *run.buy);
    if (run.sell) show_figures(sell_fig_, *run.sell);
    if (run.cash) show_figures(cash_fig_, *run.cash);
    // This block relies on pending coming only with buy, sell and cash set, as it dereferences
    // them untested.
    if (run.pending) {
        pending_ = run.pending;
        // The run read these texts whole, so they read again.
        row_ = sell_row(*run.buy, *run.sell, text_to_long(l_sell_money_->text().toStdString()),
                        text_to_long(l_buy_num_->currentText().toStdString()),
                        option_selected(k_sell_sw_, limit));
        row_->cash_before = run.cash->before;
        // Emptied by a run from the typed buy, which lets confirm() accept any code again.
        run_code_ = chosen_ ? chosen_->code : std::string();
        k_return_->setEnabled(true);
    }
}

// Posting is tried on a copy, and the window closes only if post_ takes that copy and the journal
// row. On a failure on the way it returns with the window open and the pending sale kept, so the
// user can correct the band and confirm again.
void sell_window::confirm() {
    if (!pending_) return;
    const std::optional<band_facts> facts = band_->facts();
    if (!facts || !band_matches_holding(facts->code)) return;
    // An accumulated tax or profit that would overflow posts nothing, so the window stays open.
    global_ram after = ram_;
    if (try_post_sell(after, pending_->new_cash, pending_->trade_tax, pending_->trade_profit) !=
        posting::posted)
        return;
    if (post_(after, with_band(*row_, *facts))) accept();
}

bool run_sell_dialog(QWidget* parent, const global_ram& ram, const QString& money_text,
                     const post_change& post, const std::vector<security_facts>& known) {
    return show_prepared<sell_window>(parent, ram, money_text, post, known);
}

// A sale of a holding.

void sell_window::offer_holdings() {
    QComboBox* choice = band_->holding_choice();
    if (!choice) return;
    choice->addItem(holdings_texts::none_chosen());
    // Faulty or empty holdings are left out of both places at once, so offered_ and the list stay
    // in step: with A faulty and B and C good, offered_ is B, C and the list reads none, B, C.
    for (const holding& h : holdings_.held) {
        if (h.fault != holding_fault::none || h.shares < 1) continue; // nothing to sell from
        offered_.push_back(&h);
        choice->addItem(holdings_texts::choice(h));
    }
    // activated fires for the user's picks only, even when the same entry is picked again, which
    // refills the boxes.
    connect(choice, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { choose_holding(index); });
}

// Chosen, the holding fills the share count and the unit cost, and the position comes from it:
// the buy's own boxes are then not used.
void sell_window::choose_holding(int index) {
    chosen_ = index >= 1 && index <= static_cast<int>(offered_.size())
                  ? offered_[static_cast<std::size_t>(index - 1)]
                  : nullptr;
    l_buy_money_->setEnabled(!chosen_);
    option_widget(k_buy_sw_, market)->setEnabled(!chosen_);
    option_widget(k_buy_sw_, limit)->setEnabled(!chosen_);
    // Going back to no holding opens the buy boxes again but leaves the holding's figures in them.
    if (!chosen_) return;
    band_->set_security(chosen_->code, chosen_->name);
    // The whole holding is proposed. The count box stays enabled, so a smaller number can be typed
    // for a part sale.
    l_buy_num_->setEditText(wide_amount_text(chosen_->shares));
    l_buy_money_->setEditText(wide_amount_text(chosen_->unit_cost));
}

// Needs chosen_ set, as it is dereferenced at once. An empty result means only that the count was
// beyond what is held, and the user has then been told.
std::optional<sell_run> sell_window::run_of_holding() {
    const holding_sell_run out = run_sell_of_holding(
        ram_, *chosen_, money_text_.toStdString(), l_sell_money_->text().toStdString(),
        l_buy_num_->currentText().toStdString(),
        option_selected(k_sell_sw_, limit) ? order_kind::limit : order_kind::market);
    if (out.beyond_held) {
        show_warning(this, caption, holdings_texts::beyond_held(*chosen_));
        l_buy_num_->setFocus();
        l_buy_num_->lineEdit()->selectAll();
        return std::nullopt;
    }
    return out.run;
}

// A sale worked out from a holding is recorded against that holding's code only.
bool sell_window::band_matches_holding(const std::string& code) {
    // Compared with the code of the run, not with chosen_, since the list may have been moved to
    // another holding after the calculation.
    if (run_code_.empty() || code == run_code_) return true;
    show_warning(this, caption, holdings_texts::other_code(run_code_));
    return false;
}

bool run_sell_holding_dialog(QWidget* parent, const global_ram& ram, const QString& money_text,
                             const post_change& post, const std::vector<security_facts>& known,
                             const sell_holdings& holdings) {
    return show_prepared<sell_window>(parent, ram, money_text, post, known, holdings);
}

} // namespace torumea
