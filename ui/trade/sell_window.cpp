/*
 * Works out the sale of a position and posts it once confirmed. The position comes from the buy
 * boxes or from a holding, which is chosen in the band or found by its typed code. calculate()
 * settles that source, adjusts the run to the account, shows the figures and stores a complete run
 * in command_, with the holding's code in run_code_; confirm() checks both against the band before
 * posting. reverse() and open_exit_table() start from a target profit instead, and a price found
 * by reverse() goes through calculate() like a typed one.
 */
#include "ui/trade/sell_window.h"

#include "core/market/exchange_calendar.h"
#include "core/market/exit_runs.h"
#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"
#include "core/tax/transfer_tax.h"
#include "core/trades/holding_sale.h"
#include "core/trades/trade.h"
#include "ui/dialogs.h"
#include "ui/texts/captions.h"
#include "ui/texts/exit_texts.h"
#include "ui/texts/holdings_texts.h"
#include "ui/texts/journal_texts.h"
#include "ui/toolkit/set_fig.h"
#include "ui/trade/exit_table_window.h"
#include "ui/trade/figure_grids.h"
#include "ui/trade/trade_band.h"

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
constexpr int controls_height = 3930;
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

// The sale's target, in a row of its own below the controls above; the window grows by it.
constexpr int target_row_top = controls_height + 30;
constexpr twips_rect target_label_rect{120, target_row_top + 60, 855, 255};
constexpr twips_rect l_target_rect{960, target_row_top + 38, 1335, 300};
constexpr twips_rect target_yen_rect{2325, target_row_top + 60, 255, 255};
constexpr twips_rect k_reverse_rect{2640, target_row_top, 855, 375};
constexpr twips_rect k_table_rect{4200, target_row_top, 855, 375};
// The target row's buttons are 375 high and 120 is left below them: the row starts at 3930 + 30 =
// 3960, so the client area is 4455 high.
constexpr int client_height = target_row_top + 375 + 120;

// Positions of the options in both groups, which list market first; the groups and these constants
// must keep the same order.
constexpr int market = 0;
constexpr int limit = 1;

const QString caption = QStringLiteral("売り付け");
const QString buy_frame_caption = QStringLiteral("買い付け");
const QString sell_frame_caption = QStringLiteral("売り付け");
const QString k_return_tip = QStringLiteral("現金残高を記録します");

order_kind chosen_kind(QButtonGroup* group) {
    // Only the limit option is looked at, so a group with nothing selected counts as a market
    // order.
    return option_selected(group, limit) ? order_kind::limit : order_kind::market;
}

} // namespace

sell_window::sell_window(QWidget* parent, const global_ram& ram, QString money_text,
                         post_trade_change post, const std::vector<security_facts>& known,
                         price_steps_keeper steps, sell_holdings holdings,
                         const band_accounts& accounts)
    : fixed_dialog("sell", caption, client_width, client_height, parent), ram_(ram),
      money_text_(std::move(money_text)), post_(std::move(post)), steps_(std::move(steps)),
      holdings_(std::move(holdings)), accounts_(accounts) {
    QGroupBox* buy_frame = make_frame(this, buy_frame_caption, buy_frame_rect);
    k_buy_sw_ = make_option_group(this, "k_buy_sw",
                                  {{buy_frame, captions::market(), buy_market_rect},
                                   {buy_frame, captions::limit(), buy_limit_rect}});
    make_label(buy_frame, captions::unit_price(), buy_money_label_rect);
    l_buy_money_ = make_combo_box(buy_frame, "l_buy_money", l_buy_money_rect);
    make_label(buy_frame, captions::share_count(), buy_num_label_rect);
    l_buy_num_ = make_combo_box(buy_frame, "l_buy_num", l_buy_num_rect);
    // textEdited and activated report the user's own typing and choosing, not texts set by the
    // program. The flag therefore tells a count the user gave from one merely filled in, which
    // choose_holding_of_typed_code() relies on.
    connect(l_buy_num_->lineEdit(), &QLineEdit::textEdited, this, [this] { count_given_ = true; });
    connect(l_buy_num_, qOverload<int>(&QComboBox::activated), this,
            [this] { count_given_ = true; });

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

    // The sale's target.
    make_label(this, exit_texts::target_caption(), target_label_rect);
    l_target_ = make_text_box(this, "l_target", l_target_rect, Qt::AlignRight | Qt::AlignVCenter);
    make_label(this, exit_texts::yen(), target_yen_rect);
    QPushButton* k_reverse = make_button(this, "k_reverse", exit_texts::reverse_caption(),
                                         k_reverse_rect, exit_texts::reverse_tip());
    QPushButton* k_table = make_button(this, "k_table", exit_texts::table_caption(), k_table_rect,
                                       exit_texts::table_tip());

    set_focus_order({option_widget(k_buy_sw_, market), option_widget(k_buy_sw_, limit),
                     l_buy_money_, l_buy_num_, option_widget(k_sell_sw_, market),
                     option_widget(k_sell_sw_, limit), l_sell_money_, k_keisan, buy_fig_, sell_fig_,
                     k_return_, k_cancel, cash_fig_, l_target_, k_reverse, k_table});

    // Made last: it moves every control above into the window's body, below the band.
    band_ = new trade_band(this,
                           holdings_.held.empty() ? trade_band::shape::security_and_dates
                                                  : trade_band::shape::holding_security_and_dates,
                           client_width, client_height, known, accounts);
    offer_holdings();
    // A sale in an account is taxed on the account's year up to its date.
    band_->on_date_change([this] {
        // Account 0 stands for no account: in_account() leaves such a run untouched, so a new date
        // does not make its figures stale. With an account, the sale must be calculated again
        // before it can be confirmed.
        if (band_->account() != 0) forget_run();
    });
    // With a holding choice, offer_holdings() has already set an account handler that also forgets
    // the run; this one serves the window without the choice.
    if (!band_->holding_choice()) band_->on_account_change([this] { forget_run(); });
    // The finer steps are kept by security code, so what the band shows has to follow the code.
    band_->on_code_change([this] { band_->show_finer_steps(finer_steps()); });

    connect(k_keisan, &QPushButton::clicked, this, [this] { calculate(); });
    connect(k_return_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(k_cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(k_reverse, &QPushButton::clicked, this, [this] { reverse(); });
    connect(k_table, &QPushButton::clicked, this, [this] { open_exit_table(); });
}

void sell_window::prepare() {
    set_up_buy_grid(buy_fig_);
    set_first_cell_current(buy_fig_);
    set_up_sell_grid(sell_fig_);
    set_first_cell_current(sell_fig_);
    set_up_cash_grid(cash_fig_, money_text_);
    select_option(k_buy_sw_, market);
    select_option(k_sell_sw_, market);
    // The lists are filled before a holding is chosen below, so that its count and unit cost are
    // what the boxes end up showing.
    set_buy_money_list(l_buy_money_, ram_);
    set_buy_num_list(l_buy_num_, ram_);
    k_return_->setEnabled(false);
    focus_selected_option(k_buy_sw_);
    if (QComboBox* choice = band_->holding_choice()) {
        // Entry 0 of the choice means no holding, so offered_[2] is entry 3. If no holding on
        // offer has the code asked for, the current entry stays.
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

void sell_window::fill(const journal_row& row) {
    setWindowTitle(kind_text(row.kind) + correction_caption()); // short enough for any title bar
    // A holding chosen by prepare() has already supplied the code, the name and the unit cost, so
    // the row's own are used only without one.
    if (!chosen_) {
        band_->set_security(row.code, row.name);
        // The unit cost is the position's cost shared over its count, 100,000 over 200 shares
        // giving 500; a row without shares must not be divided.
        if (row.shares > 0)
            l_buy_money_->setEditText(QString::number(row.position_cost / row.shares));
    }
    if (row.trade_date) band_->set_trade_date(*row.trade_date);
    select_option(k_sell_sw_, order_of(row) == order_kind::limit ? limit : market);
    l_sell_money_->setText(QString::number(row.unit_price));
    l_buy_num_->setEditText(QString::number(row.shares));
    // Marks the row's count as given. Otherwise calculate(), on finding the row's code among the
    // holdings, would replace it with the whole holding's count.
    count_given_ = true;
    calculate();
}

void sell_window::calculate() {
    // Comes before chosen_ is tested, because a held code typed in the band turns this into a sale
    // from that holding.
    choose_holding_of_typed_code();
    const std::optional<sell_run> of_holding = chosen_ ? run_of_holding() : std::nullopt;
    // run_of_holding() has already told the user why, so the figures and any stored command simply
    // stay.
    if (chosen_ && !of_holding) return;
    sell_run run =
        of_holding
            ? *of_holding
            : run_sell(ram_, money_text_.toStdString(), l_buy_money_->currentText().toStdString(),
                       l_sell_money_->text().toStdString(), l_buy_num_->currentText().toStdString(),
                       chosen_kind(k_buy_sw_), chosen_kind(k_sell_sw_));
    // The account's figures replace those of the plain run before anything is shown or stored, so
    // the grids and the command agree. A failure leaves the grids untouched.
    if (!in_account(run)) return;
    if (run.buy) show_figures(buy_fig_, *run.buy);
    if (run.sell) show_figures(sell_fig_, *run.sell);
    if (run.cash) show_figures(cash_fig_, *run.cash);
    if (run.pending) {
        // The run read these texts whole, so they read again.
        command_ = sale_command{run.cash->before,
                                *run.buy,
                                text_to_long(l_buy_num_->currentText().toStdString()),
                                text_to_long(l_sell_money_->text().toStdString()),
                                option_selected(k_sell_sw_, limit) ? order_kind::limit
                                                                   : order_kind::market,
                                {}};
        // An empty code marks a run made from the boxes, which band_matches_holding() lets through
        // under whatever code the band holds.
        run_code_ = chosen_ ? chosen_->code : std::string();
        k_return_->setEnabled(true);
    }
}

void sell_window::confirm() {
    if (!command_) return;
    const std::optional<band_facts> facts = band_->facts();
    if (!facts) return;
    // chosen_ is still null here if the code was typed after the calculation; the stored command
    // then rests on the buy boxes and not on the holding.
    if (!chosen_ && held_by_code(facts->code)) {
        // Worked out from the boxes, then a held code typed: worked out again from the holding.
        command_.reset();
        k_return_->setEnabled(false);
        // The command is dropped first, so if this new run fails or is incomplete, the test below
        // stops the posting. If it succeeds, the posting goes on without a second press.
        calculate();
        if (!command_) return;
    }
    // Catches a run made from a holding whose code was changed in the band afterwards.
    if (!band_matches_holding(facts->code)) return;
    // The band is added to a copy, so after a refused post the stored command can be tried again
    // with the band read afresh.
    sale_command command = *command_;
    command.band = *facts;
    // An accumulated tax or profit that would overflow posts nothing, so the window stays open.
    if (post_(command) == trade_outcome::posted) accept();
}

// The sale's target.

bool sell_window::finer_steps() const {
    const std::string code = band_->code();
    // Without a code or without the callback the answer is the ordinary steps.
    return steps_.finer && !code.empty() && steps_.finer(code);
}

void sell_window::keep_steps(bool topix500) {
    const std::string code = band_->code();
    if (steps_.keep && !code.empty()) steps_.keep(code, topix500);
    // The stored choice is read back instead of showing the argument, so with no code, where
    // nothing is kept, the band shows the ordinary steps.
    band_->show_finer_steps(finer_steps());
}

std::optional<sale_of_shares> sell_window::typed_sale() {
    // The position is chosen as in calculate(), so a target is worked out for the same sale that
    // would be calculated. An empty result means the user has already been warned, and callers
    // just return.
    choose_holding_of_typed_code();
    if (chosen_) {
        const holding_sale_of_shares of_holding = sale_of_holding(
            ram_, *chosen_, l_buy_num_->currentText().toStdString(), chosen_kind(k_sell_sw_));
        if (!of_holding.sale)
            tell_of_count(of_holding.beyond_held ? holdings_texts::beyond_held(*chosen_)
                                                 : holdings_texts::bad_count());
        return of_holding.sale;
    }
    const std::optional<sale_of_shares> sale = sale_of_texts(
        ram_, l_buy_money_->currentText().toStdString(), l_buy_num_->currentText().toStdString(),
        chosen_kind(k_buy_sw_), chosen_kind(k_sell_sw_));
    if (!sale) {
        show_warning(this, caption, exit_texts::bad_position_text());
        l_buy_money_->setFocus();
    }
    return sale;
}

void sell_window::reverse() {
    const std::optional<sale_of_shares> sale = typed_sale();
    if (!sale) return;
    // Stays 0 when there is no callback or the band cannot give its facts yet; the search for a
    // price still runs then.
    std::int64_t year_to_date = 0;
    if (steps_.year_to_date_net)
        if (const std::optional<band_facts> band = band_->quiet_facts())
            year_to_date = steps_.year_to_date_net(*band);
    // The settings come from settings_for_target() and not straight from ram_, so that a sale in a
    // NISA account is searched without transfer tax.
    const reverse_run run = run_reverse(
        settings_for_target(), *sale, l_target_->text().toStdString(), finer_steps(), year_to_date);
    switch (run.result) {
    case reverse_run::outcome::found:
        // Only the price is taken from the search. calculate() then makes an ordinary run at that
        // price, so what is shown and can be confirmed comes from the same path as a typed price.
        l_sell_money_->setText(QString::fromStdString(long_to_text(run.price)));
        calculate();
        return;
    case reverse_run::outcome::bad_position:
        show_warning(this, caption, exit_texts::bad_position_text());
        // Returns instead of breaking, because the code after the switch selects the target box,
        // and here the target is not what needs correcting.
        return;
    case reverse_run::outcome::bad_target:
        show_warning(this, caption, exit_texts::bad_target_text());
        break;
    case reverse_run::outcome::no_price:
        show_warning(this, caption, exit_texts::no_price_text());
        break;
    }
    select_for_correction(l_target_);
}

void sell_window::open_exit_table() {
    // The target is read before typed_sale(), which may choose a holding and change the boxes; a
    // bad target thus stops everything before that happens.
    const std::optional<std::int64_t> wanted = wanted_of_text(l_target_->text().toStdString());
    if (!wanted) {
        show_warning(this, caption, exit_texts::bad_target_text());
        select_for_correction(l_target_);
        return;
    }
    const std::optional<sale_of_shares> sale = typed_sale();
    if (!sale) return;
    // The table runs as a modal dialog, so this window outlives the callback. A switch of steps
    // made there is kept through keep_steps() at once, before the table closes.
    run_exit_table_dialog(this, settings_for_target(), sale->position, sale->count, sale->flag,
                          finer_steps(), *wanted, [this](bool topix500) { keep_steps(topix500); });
}

// A sale of a holding.

// The holdings of the account chosen in the band: another account chosen offers its own.
void sell_window::offer_holdings() {
    QComboBox* choice = band_->holding_choice();
    if (!choice) return;
    fill_holdings();
    connect(choice, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { choose_holding(index); });
    band_->on_account_change([this] {
        // fill_holdings() rebuilds the list but does not touch chosen_, so a holding of the former
        // account has to be dropped explicitly. If none was chosen, a code typed in the band is
        // left alone. The run is forgotten either way, since its tax may depend on the account.
        const bool had_one = chosen_ != nullptr;
        fill_holdings();
        if (had_one) choose_holding(0);
        forget_run();
    });
}

void sell_window::fill_holdings() {
    QComboBox* choice = band_->holding_choice();
    // offered_ and the choice's entries are built together, entry n standing for offered_[n - 1].
    // The pointers lead into holdings_.held, which therefore must not change while the window is
    // open.
    offered_.clear();
    choice->clear();
    choice->addItem(holdings_texts::none_chosen());
    const std::int64_t account = band_->account();
    for (const holding& h : holdings_.held) {
        if (h.fault != holding_fault::none || h.shares < 1) continue; // nothing to sell from
        if (h.account != account) continue;
        offered_.push_back(&h);
        choice->addItem(holdings_texts::choice(h));
    }
}

// Chosen, the holding fills the share count and the unit cost, and the position comes from it:
// the buy's own boxes are then not used.
void sell_window::choose_holding(int index) {
    // The former holding is remembered so that the band is cleared only on going from a holding to
    // none. Without it, choosing none twice would wipe a code the user had typed.
    const holding* before = chosen_;
    // Index 1 gives offered_[0]; index 0, a negative one or one past the end gives no holding.
    chosen_ = index >= 1 && index <= static_cast<int>(offered_.size())
                  ? offered_[static_cast<std::size_t>(index - 1)]
                  : nullptr;
    l_buy_money_->setEnabled(!chosen_);
    option_widget(k_buy_sw_, market)->setEnabled(!chosen_);
    option_widget(k_buy_sw_, limit)->setEnabled(!chosen_);
    // The holding's code goes with it: a held code in the band is always sold from the holding.
    if (!chosen_ && before) band_->set_security({}, {});
    if (!chosen_) return;
    band_->set_security(chosen_->code, chosen_->name);
    // The whole holding is proposed for sale; the count box stays enabled, so a smaller count can
    // be typed.
    l_buy_num_->setEditText(wide_amount_text(chosen_->shares));
    l_buy_money_->setEditText(wide_amount_text(chosen_->unit_cost));
}

const holding* sell_window::held_by_code(const std::string& code) const {
    if (code.empty()) return nullptr;
    // Only holdings on offer are searched, so the same code held in another account is not found.
    for (const holding* h : offered_)
        if (h->code == code) return h;
    return nullptr;
}

void sell_window::choose_holding_of_typed_code() {
    QComboBox* choice = band_->holding_choice();
    if (chosen_ || !choice) return;
    const holding* held = held_by_code(band_->code());
    if (!held) return;
    // Read before choose_holding(), which overwrites the count box with the full holding.
    const QString shares = l_buy_num_->currentText();
    for (std::size_t i = 0; i < offered_.size(); ++i)
        if (offered_[i] == held) choice->setCurrentIndex(static_cast<int>(i) + 1);
    // As in prepare(), the index set above does not trigger the choice by itself.
    choose_holding(choice->currentIndex());
    // A count given keeps; the last buy the box offers may be of another security.
    if (count_given_ && !shares.trimmed().isEmpty()) l_buy_num_->setEditText(shares);
}

// Needs chosen_ to be set, which calculate() tests first. An empty result means the count went
// beyond the holding and the user has been told.
std::optional<sell_run> sell_window::run_of_holding() {
    const holding_sell_run out = run_sell_of_holding(
        ram_, *chosen_, money_text_.toStdString(), l_sell_money_->text().toStdString(),
        l_buy_num_->currentText().toStdString(), chosen_kind(k_sell_sw_));
    if (out.beyond_held) {
        tell_of_count(holdings_texts::beyond_held(*chosen_));
        return std::nullopt;
    }
    return out.run;
}

void sell_window::tell_of_count(const QString& text) {
    show_warning(this, caption, text);
    l_buy_num_->setFocus();
    // The text is selected so that the next typing replaces the count.
    l_buy_num_->lineEdit()->selectAll();
}

bool sell_window::in_account(sell_run& run) {
    const std::int64_t account = band_->account();
    // Without an account, a full set of figures or the callback, the run passes unchanged; true
    // means the caller may go on, not that something was adjusted.
    if (account == 0 || !run.sell || !run.buy || !run.cash || !accounts_.context) return true;
    const std::chrono::year_month_day date = band_->trade_date();
    const std::optional<account_context> context =
        accounts_.context(account, date, settlement_date(date));
    if (!context) return true; // the posting then says why it cannot be made
    try {
        // The sale is redone first, because the balance depends on its new proceeds: 1,000,000
        // before and 250,000 proceeds give 1,250,000 after. The pending record must take the same
        // balance, or it would differ from the one shown.
        run.sell = sale_in_account(*run.sell, *run.buy, *context);
        run.cash->after = amount_add(run.cash->before, run.sell->proceeds);
        if (run.pending) run.pending->new_cash = run.cash->after;
    } catch (const calc_error&) {
        show_warning(this, caption, holdings_texts::beyond_range_of_sale());
        // The run may be half changed by now, so the caller has to drop it, as calculate() does by
        // returning.
        return false;
    }
    return true;
}

const global_ram& sell_window::settings_for_target() {
    const std::int64_t chosen = band_->account();
    for (const account& a : accounts_.open)
        if (a.id == chosen && is_nisa(a.kind)) {
            // Copied from ram_ on each call, so the other settings stay current and only the tax
            // rate differs. The copy is a member because a reference to it is returned; the next
            // such call overwrites it.
            untaxed_ = ram_;
            set_transfer_tax_rate(untaxed_, transfer_tax_rate{0});
            return untaxed_;
        }
    return ram_;
}

void sell_window::forget_run() {
    // Only the command and the button go; the grids keep their last figures until the next
    // calculation.
    command_.reset();
    k_return_->setEnabled(false);
}

// A sale worked out from a holding is recorded against that holding's code only.
bool sell_window::band_matches_holding(const std::string& code) {
    if (run_code_.empty() || code == run_code_) return true;
    show_warning(this, caption, holdings_texts::other_code(run_code_));
    return false;
}

bool run_sell_dialog(QWidget* parent, const global_ram& ram, const QString& money_text,
                     const post_trade_change& post, const std::vector<security_facts>& known,
                     const price_steps_keeper& steps, const sell_holdings& holdings,
                     const band_accounts& accounts, const journal_row* filled) {
    sell_window window(parent, ram, money_text, post, known, steps, holdings, accounts);
    // prepare() goes first: it resets the options and lists that fill() then sets, and it chooses
    // the holding that fill() checks for.
    window.prepare();
    if (filled) window.fill(*filled);
    return window.exec() == QDialog::Accepted;
}

} // namespace torumea
