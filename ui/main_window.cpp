/*
 * Runs the main window: it shows the cash balance and the running transfer tax, opens the other
 * windows, and turns what they post into changes of the ledger and its journal. The start comes in
 * stages: the ledger's figures are shown first, and finish_start, which runs once, joins the
 * journal and tells what was found; commands that read or post call it first. Postings go through
 * post or post_step to the session, then to posted, which tells the outcome and renews the undo
 * items. The journal is reached through book(), asked anew each time because the background check
 * may replace it. Failed reads mostly fall back to empty values, leaving the posting to tell the
 * cause.
 */
#include "ui/main_window.h"

#include "core/journal/account_reads.h"
#include "core/journal/correction_reads.h"
#include "core/journal/security_steps.h"
#include "core/ledger/file_rw.h"
#include "core/ledger/settings_texts.h"
#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"
#include "core/platform/today.h"
#include "core/session/ledger_session.h"
#include "core/tax/account_context.h"
#include "core/tax/calculate.h"
#include "core/tax/holdings.h"
#include "core/tax/nisa_room.h"
#include "core/tax/transfer_tax.h"
#include "core/trades/cash_in.h"
#include "core/trades/correction.h"
#include "core/trades/posting.h"
#include "core/trades/trade.h"
#include "core/trades/trade_command.h"
#include "ui/accounts/accounts_window.h"
#include "ui/accounts/nisa_window.h"
#include "ui/dialogs.h"
#include "ui/journal/history_window.h"
#include "ui/journal/holdings_window.h"
#include "ui/journal/import_window.h"
#include "ui/journal/statement_opener.h"
#include "ui/texts/account_texts.h"
#include "ui/texts/captions.h"
#include "ui/texts/dividend_texts.h"
#include "ui/texts/holdings_texts.h"
#include "ui/texts/journal_texts.h"
#include "ui/texts/messages.h"
#include "ui/texts/nisa_texts.h"
#include "ui/toolkit/help.h"
#include "ui/toolkit/set_fig.h"
#include "ui/toolkit/toolkit.h"
#include "ui/trade/dividend_window.h"
#include "ui/trade/sell_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <variant>

namespace torumea {

namespace {

// Client area and controls, in twips.
constexpr int client_width = 2865;
constexpr int client_height = 2040;
// A twip is 1/1440 inch, 15 to a pixel at 96 dpi, where the client area of 2865 by 2040 comes to
// 191 by 136 pixels. The rectangles read left, top, width, height: the input button (1800 + 975),
// the balance box (1080 + 1695) and the tax frame (120 + 2655) all end at 2775.
constexpr twips_rect k_kai_rect{120, 0, 735, 375};
constexpr twips_rect k_uri_rect{960, 0, 735, 375};
constexpr twips_rect k_input_rect{1800, 0, 975, 375};
constexpr twips_rect money_label_rect{240, 600, 735, 255};
constexpr twips_rect k_money_rect{1080, 480, 1695, 300};
constexpr twips_rect tax_frame_rect{120, 960, 2655, 975};
// Inside the frame.
constexpr twips_rect total_tax_label_rect{120, 240, 975, 255};
constexpr twips_rect t_total_tax_rect{120, 480, 1215, 270};
constexpr twips_rect k_tax_clear_rect{1560, 480, 855, 375};

// The object name stays the same while the caption may change, as it does for undo and redo.
QAction* add_item(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

main_window::main_window(std::filesystem::path ledger, QWidget* parent)
    : main_window(std::make_unique<ledger_session>(std::move(ledger)), parent) {}

main_window::main_window(std::unique_ptr<ledger_session> session, QWidget* parent)
    : QWidget(parent, fixed_window_flags(Qt::Window)), session_(std::move(session)) {
    // build makes the controls that the next two lines write to, so it must come first.
    build();
    set_cash_list();
    // Nothing is known of the journal yet; refresh_undo enables the item once a step to undo is
    // found.
    m_undo_->setEnabled(false);
    // The journal once the window is painted (a window not shown at once) or as soon as it is
    // needed, whichever comes first.
    QTimer::singleShot(0, this, [this] {
        // Only a visible window still waiting for its first paint defers the start; one not shown,
        // or already painted, goes on at once. The paint and the one-second timer may both call
        // finish_start, where the second call does nothing.
        if (isVisible() && !painted_) {
            start_after_paint_ = true;
            // Should no paint come (a window the desktop does not draw), not much later.
            QTimer::singleShot(1000, this, [this] { finish_start(); });
        } else {
            finish_start();
        }
    });
}

// Watches for the first paint only. If it comes before the constructor's timer has run,
// start_after_paint_ is still false and that timer, finding painted_ set, finishes the start
// itself.
bool main_window::event(QEvent* event) {
    if (event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        // After the paint pass this event belongs to.
        if (start_after_paint_) QTimer::singleShot(0, this, [this] { finish_start(); });
    }
    return QWidget::event(event);
}

// Joins without telling the user anything, so it can also serve book(), save_now and
// save_at_close. What it found stays in journal_ for report_journal.
void main_window::join_journal_now() {
    if (join_tried_) return;
    // Set before the attempt because refresh_undo below calls book(), which comes back here. It
    // also means a join that failed is not tried again in this run.
    join_tried_ = true;
    // Under the ledger's lock, so one program at a time writes the journal too.
    if (!session_->usable() || session_->joined()) return;
    journal_ = join_journal(*session_);
    // The figures on screen were taken from the record before the journal was joined.
    if (journal_.reconciled == reconciliation::rolled_forward) set_cash_list();
    refresh_undo();
}

void main_window::finish_start() {
    if (started_) return;
    // Set first because the function can be re-entered: a message box runs the event loop, where
    // the fallback timer may fire, and the rates question posts through post, which calls here
    // again.
    started_ = true;
    join_journal_now();
    // Once the window is up, so the messages have their owner on screen. A first run writes
    // its ledger at once, so a run that ends before any change still leaves one.
    report_load();
    // In this case report_load has already told the reason and closed the window.
    if (!session_->usable()) return;
    report_journal();
    // A missing ledger alone does not make a first run: if the journal rolled the record forward,
    // there were earlier postings, and the question about today's rates is not asked. Settled
    // before the new ledger is saved.
    const bool new_ledger = session_->found().state == file_read_result::outcome::missing &&
                            journal_.reconciled != reconciliation::rolled_forward;
    if (const std::optional<save_report> saved = session_->save_new_ledger()) report_save(*saved);
    if (offer_rates_ && new_ledger) ask_todays_rates();
}

// Defined here, where ledger_session is a complete type, as destroying the unique_ptr to it
// requires.
main_window::~main_window() = default;

// A reference to the session's own record, so reading it again after a posting gives the new
// figures.
const global_ram& main_window::ram() const {
    return session_->record();
}

const file_read_result& main_window::load_result() const {
    return session_->found();
}

int main_window::exit_status() const {
    return session_->exit_status();
}

void main_window::build() {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(program_caption());

    auto* menu_bar = new QMenuBar(this);
    QMenu* m_setup = menu_bar->addMenu(QStringLiteral("設定(&T)"));
    m_setup->setObjectName(QStringLiteral("m_setup"));
    QAction* m_tax = add_item(m_setup, "m_tax", QStringLiteral("譲渡税(&J)"));
    QAction* m_fee = add_item(m_setup, "m_fee", QStringLiteral("手数料(&F)"));
    QMenu* m_edit = menu_bar->addMenu(QStringLiteral("編集(&E)"));
    m_edit->setObjectName(QStringLiteral("m_edit"));
    // The cast gives the null pointer a definite type for undo_item_text. Null means there is no
    // step to name, as in refresh_undo.
    m_undo_ = add_item(m_edit, "m_undo", undo_item_text(static_cast<const undo_step*>(nullptr)));
    m_undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redo_ = add_item(m_edit, "m_redo", redo_item_text(nullptr));
    m_redo_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    m_edit->addSeparator();
    QAction* m_history = add_item(m_edit, "m_history", QStringLiteral("取引履歴(&H)..."));
    m_history->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    QAction* m_holdings = add_item(m_edit, "m_holdings", holdings_texts::menu_item());
    m_holdings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    QAction* m_dividend = add_item(m_edit, "m_dividend", dividend_texts::menu_item());
    QAction* m_statement = add_item(m_edit, "m_statement", QStringLiteral("年間損益(&Y)..."));
    m_statement->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    m_edit->addSeparator();
    QAction* m_import = add_item(m_edit, "m_import", QStringLiteral("取り込み(&I)..."));
    QAction* m_accounts = add_item(m_edit, "m_accounts", account_texts::menu_item());
    QAction* m_nisa = add_item(m_edit, "m_nisa", nisa_texts::menu_item());
    // Shortcuts of the window, whether or not the menu is open.
    addAction(m_undo_);
    addAction(m_redo_);
    addAction(m_history);
    addAction(m_holdings);
    addAction(m_statement);
    QMenu* m_help = menu_bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    m_help->setObjectName(QStringLiteral("m_help"));
    QAction* m_index = add_item(m_help, "m_index", QStringLiteral("目次(&E)"));
    QAction* m_version = add_item(m_help, "m_version", QStringLiteral("バージョン(&V)"));

    auto* client = new QWidget(this);
    // The client area has a fixed size and the layout holds the window to it. The menu bar goes to
    // the layout, not into the client, so the controls' coordinates count from below the menu.
    client->setFixedSize(twips_to_px(client_width), twips_to_px(client_height));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menu_bar);
    layout->addWidget(client);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QPushButton* k_kai = make_button(client, "k_kai", QStringLiteral("買い(&B)"), k_kai_rect);
    QPushButton* k_uri = make_button(client, "k_uri", QStringLiteral("売り(&S)"), k_uri_rect);
    QPushButton* k_input =
        make_button(client, "k_input", QStringLiteral("入出金(&I)"), k_input_rect);
    make_label(client, captions::cash_balance(), money_label_rect);
    k_money_ = make_combo_box(client, "k_money", k_money_rect);
    k_money_->setFont(program_font(true));
    // Holds only until the constructor calls set_cash_list, which writes the ledger's figures.
    k_money_->setEditText(QStringLiteral("0"));
    QGroupBox* frame = make_frame(client, QStringLiteral("譲渡税"), tax_frame_rect);
    make_label(frame, QStringLiteral("通算譲渡税"), total_tax_label_rect);
    t_total_tax_ = make_text_box(frame, "t_total_tax", t_total_tax_rect);
    t_total_tax_->setText(QStringLiteral("0"));
    QPushButton* k_tax_clear =
        make_button(frame, "k_tax_clear", QStringLiteral("クリア(&C)"), k_tax_clear_rect);

    set_focus_order({k_kai, k_uri, k_input, k_money_, t_total_tax_, k_tax_clear});
    k_kai->setFocus();

    connect(k_kai, &QPushButton::clicked, this, [this] { open_buy(); });
    connect(k_uri, &QPushButton::clicked, this, [this] { open_sell(this, {}); });
    connect(k_input, &QPushButton::clicked, this, [this] { open_in_out(); });
    // The captions name the step concerned, so they are renewed each time the menu opens.
    connect(m_edit, &QMenu::aboutToShow, this, [this] { refresh_undo(); });
    connect(m_undo_, &QAction::triggered, this, [this] { undo(); });
    connect(m_redo_, &QAction::triggered, this, [this] { redo(); });
    connect(m_history, &QAction::triggered, this, [this] { open_history(); });
    connect(m_import, &QAction::triggered, this, [this] { open_import(); });
    connect(m_statement, &QAction::triggered, this, [this] {
        // A null journal opens no window; usable_book has told the failure by then.
        if (journal* open = usable_book()) open_statement(this, *open);
    });
    connect(m_holdings, &QAction::triggered, this, [this] { open_holdings(); });
    connect(m_nisa, &QAction::triggered, this, [this] { open_nisa(); });
    connect(m_accounts, &QAction::triggered, this, [this] {
        if (journal* open = usable_book()) run_accounts_dialog(this, *open);
    });
    connect(m_dividend, &QAction::triggered, this, [this] { open_dividend(); });
    connect(k_tax_clear, &QPushButton::clicked, this, [this] { clear_tax(); });
    connect(m_tax, &QAction::triggered, this, [this] {
        // The start comes before ram() is read, so the dialog shows the record as it stands after
        // the journal was joined. The fee dialog below does the same.
        finish_start();
        run_tax_dialog(this, ram(), settings_posting());
    });
    connect(m_fee, &QAction::triggered, this, [this] {
        finish_start();
        run_fee_dialog(this, ram(), settings_posting());
    });
    connect(m_index, &QAction::triggered, this, [this] { open_help(); });
    connect(m_version, &QAction::triggered, this, [this] { show_version(); });
}

// The balance box is editable, so this is what the user sees or typed there, not necessarily the
// ledger's figure. The trade dialogs take it as their starting balance.
QString main_window::money_text() const {
    return k_money_->currentText();
}

// Refills both figures from the record; callers use it after a change that may touch cash or tax.
void main_window::set_cash_list() {
    fill_history_list(k_money_, ram().cash_hist);
    t_total_tax_->setText(amount_text(ram().total_tax));
}

void main_window::open_buy() {
    // The accounts, securities and record passed to the dialog must be read after the start, which
    // can change them.
    finish_start();
    if (run_buy_dialog(this, ram(), money_text(), trade_posting(), known_securities(),
                       accounts_of_band()))
        set_cash_list();
}

// The holdings: the sell window offers them, and the holdings window shows them.

std::vector<holding> main_window::current_holdings() {
    // An empty list stands both for no journal and for one that could not be read.
    if (!book()) return {};
    try {
        return book()->holdings();
    } catch (const journal_error&) {
        return {}; // the sell window then sells as it always has
    }
}

// Serves the main window's button, with nothing chosen, and the holdings window, which names a
// security and an account.
bool main_window::open_sell(QWidget* parent, const std::string& chosen,
                            std::optional<std::int64_t> account) {
    finish_start();
    band_accounts accounts = accounts_of_band();
    // The caller's account takes the place of the one last used; without it the last one stands.
    if (account) accounts.chosen = *account;
    const bool posted =
        run_sell_dialog(parent, ram(), money_text(), trade_posting(), known_securities(),
                        price_steps(), {current_holdings(), chosen}, accounts);
    if (posted) set_cash_list();
    return posted;
}

void main_window::open_holdings() {
    journal* open = usable_book();
    if (!open) return;
    // The holdings window does no posting of its own: it gets these callbacks, so its splits,
    // transfers, sales and cash go through the same paths as postings from the main window.
    holdings_actions actions;
    actions.sell = [this](QWidget* parent, const holding& h) {
        return open_sell(parent, h.code, h.account);
    };
    // The record is passed as it stands: a split changes no cash balance and no tax total, only
    // the journal gains a row.
    actions.post_split = [this](const journal_row& split) { return post(ram(), split); };
    // The outcome is narrowed to posted or not, which is what the holdings window is given for its
    // other actions too.
    actions.post_transfer = [this](const journal_row& transfer) {
        return post_transfer(ram(), transfer, posting()) == trade_outcome::posted;
    };
    actions.post_cash_in = [this](const journal_row& row, std::int64_t cash) {
        return post_cash_in(row, cash);
    };
    actions.steps = price_steps();
    run_holdings_dialog(this, ram(), *open, std::move(actions));
}

void main_window::open_dividend() {
    journal* open = usable_book();
    if (!open) return;
    dividend_context context;
    // Filled in order, so when a read fails the values read before it are kept and the window
    // opens with them.
    try {
        context.known = open->securities();
        context.accounts = open->accounts();
        // 0 stands for no account, the same meaning with_account gives it.
        context.chosen_account = open->last_account().value_or(0);
        context.rows_of = rows_of_a_security();
    } catch (const journal_error&) {
        // The window still takes a dividend typed whole; the journal says why at the posting.
    }
    (void)run_dividend_dialog(this, std::move(context), [this](const journal_row& row) {
        // The row's profit is the cash the dividend brings in, so that amount is added to the
        // balance.
        return post_cash_in(row, row.profit);
    });
}

void main_window::open_in_out() {
    finish_start();
    if (run_in_out_dialog(this, ram(), money_text(), trade_posting())) set_cash_list();
}

// Builds the three callbacks the sell window uses for price steps. Each asks book() when called
// instead of holding on to a journal pointer, and none lets a journal error out.
price_steps_keeper main_window::price_steps() {
    price_steps_keeper steps;
    steps.year_to_date_net = [this](const band_facts& band) -> std::int64_t {
        // Without a journal or an account there is no year to look at, and the net is 0.
        if (!book() || band.account == 0) return 0;
        try {
            const std::optional<account_context> context =
                account_context_in(*book(), band.account, band.trade_date, band.settle_date);
            // The year's net counts only for an account that withholds tax; for another kind, or
            // an account without a context, it is 0.
            return context && withholds(context->kind) ? context->year_to_date_net : 0;
        } catch (const journal_error&) {
            return 0;
        } catch (const calc_error&) {
            return 0;
        }
    };
    steps.finer = [this](const std::string& code) {
        if (!book()) return false;
        try {
            return finer_steps_of(*book(), code);
        } catch (const journal_error&) {
            return false; // the ordinary steps, as for a security the journal does not know
        }
    };
    steps.keep = [this](const std::string& code, bool topix500) {
        if (!book()) return; // nothing is kept this run, as the start-up said
        try {
            keep_finer_steps(*book(), code, topix500);
        } catch (const journal_error& error) {
            tell(steps_not_kept_text(error), true);
        }
    };
    return steps;
}

// Gives the journal to read at this moment, or null. The pointer should not be kept across a
// return to the event loop, since the finished check may put another journal in its place.
journal* main_window::book() {
    join_journal_now();
    if (!journal_.link) return nullptr;
    // Until the check is done the journal is used unchecked, so nothing has to wait for it.
    return journal_.link->checked() ? journal_.link->book() : journal_.link->unchecked_book();
}

void main_window::await_journal_check() {
    // Once the window is up and the user looks at it, not while it is being drawn.
    QTimer::singleShot(1000, this, [this] { journal_.link->begin_check(); });
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        // Not under an open window that reads the journal: the check may replace it.
        if (!journal_.link->checked() || QApplication::activeModalWidget()) return;
        timer->deleteLater();
        // deleteLater takes effect only once control is back in the event loop, so without the
        // stop the timer would go on ticking under a message settle_journal shows.
        timer->stop();
        settle_journal();
    });
    timer->start(50);
}

// Brings the check to its end and tells what it changed. Returns true only if a journal usable
// before has failed now, having told so; a failure from the start gives false, as report_journal
// has told that one.
bool main_window::settle_journal() {
    // Must be read before the call to book() below, which may change the state compared.
    const bool usable_before = journal_.link->unchecked_book() != nullptr;
    // Called for its effect; the journal returned is not needed here.
    journal_.link->book();
    const std::filesystem::path kept = journal_.link->take_kept_aside();
    if (!kept.empty()) tell(journal_kept_aside_text(kept), false);
    const bool lost = usable_before && journal_.link->opened().failure;
    if (lost)
        tell(journal_unusable_text(journal_.link->file(), *journal_.link->opened().failure), true);
    // The steps offered came from the journal as it was before the check.
    refresh_undo();
    return lost;
}

std::vector<security_facts> main_window::known_securities() {
    if (!book()) return {};
    try {
        return book()->securities();
    } catch (const journal_error&) {
        return {}; // the band then offers none; the posting says what is wrong
    }
}

// Reads the next steps afresh and sets captions and enabled states to match. No journal, or none
// to read, leaves both items disabled.
void main_window::refresh_undo() {
    std::optional<undo_step> step;
    std::optional<redo_step> again;
    if (book()) {
        try {
            // Undo is read first, so if reading the redo step fails, undo stays on offer.
            step = book()->next_undo();
            again = book()->next_redo();
        } catch (const journal_error&) {
        }
    }
    m_undo_->setText(undo_item_text(step ? &*step : nullptr));
    m_undo_->setEnabled(step.has_value());
    m_redo_->setText(redo_item_text(again ? &*again : nullptr));
    m_redo_->setEnabled(again.has_value());
}

void main_window::redo() {
    finish_start();
    if (!book()) return;
    try {
        // The change is empty when there is nothing to redo. Otherwise it holds the record as it
        // will be and the row to write, and is posted like any other change.
        if (const std::optional<redo_change> change = next_redo_change(*book(), ram()))
            if (post(change->after, change->row)) set_cash_list();
    } catch (const journal_error& error) {
        tell(redo_failed_text(journal_error_text(error)), true);
    }
    // Also needed when the posting was refused or the read failed, since posted renews the items
    // only on success.
    refresh_undo();
}

// Opens the dialog the row was first typed in, filled with its values, and swaps the usual posting
// for one that replaces the row. Kinds that are not correctable, or a missing journal, give false
// without a window. Dividends have a window of their own.
bool main_window::correct(QWidget* parent, const journal_row& target) {
    finish_start();
    if (!book() || !correctable(target.kind)) return false;
    if (target.kind == journal_kind::dividend) return correct_dividend(parent, target);
    // This local post hides the member function of that name within correct. It captures the row
    // by value, so it does not depend on the caller's reference.
    const post_trade_change post = [this, target](const trade_command& typed) {
        // A trade in the account its band chose (the posting's, as the window opened); cash in
        // the posting's own.
        trade_command command = typed;
        if (auto* cash = std::get_if<cash_command>(&command)) cash->band.account = target.account;
        // The commands share a band member, so one generic visitor reads the account of whichever
        // kind this is.
        const std::int64_t account =
            std::visit([](const auto& c) { return c.band.account; }, command);
        try {
            // The context leaves out the row being corrected, which would otherwise count twice.
            // Correcting a NISA buy of 300,000 yen to 350,000 must be measured as 350,000, not
            // 650,000.
            if (account != 0 && !std::holds_alternative<cash_command>(command))
                command = with_account_context(command, context_of_accounts(target.seq));
        } catch (const journal_error& error) {
            tell(posting_refused_text(journal_error_text(error)), true);
            return trade_outcome::refused;
        } catch (const calc_error&) {
            tell(account_texts::beyond_range(), true);
            return trade_outcome::refused;
        }
        // A correction does not pass through post_trade, which reports account refusals for new
        // trades, so the check is made here.
        if (const account_check check = check_account_trade(command);
            check.refusal != account_refusal::none) {
            tell_account_refusal(command);
            return trade_outcome::refused;
        }
        // Nothing is posted yet: this works out the row and the record for the command, empty if
        // it cannot be posted. post_correction then fits the row into the journal in place of the
        // old one.
        const auto made = trade_posting_of(ram(), command);
        if (!made) return trade_outcome::cannot_post;
        const journal_row row = complete_row(made->row, ram(), made->after);
        return post_correction(target.seq, row) ? trade_outcome::posted : trade_outcome::refused;
    };
    // The balance the posting started from, as the balance box would have read it.
    const QString started_from = amount_text(static_cast<std::int32_t>(target.cash_before));
    band_accounts accounts = accounts_of_band();
    // The account of the original trade is preselected, not the one last used.
    accounts.chosen = target.account;
    bool posted = false;
    if (moves_cash(target.kind)) {
        posted = run_in_out_dialog(parent, ram(), started_from, post, &target);
    } else if (target.kind == journal_kind::buy) {
        posted = run_buy_dialog(parent, ram(), started_from, post, known_securities(), accounts,
                                &target);
    } else if (target.kind == journal_kind::sell) {
        // The holdings as they would be without this sale, its own chosen.
        std::vector<holding> held;
        try {
            // If 500 shares were held and this sale took 200, the list shows 500 again, so the
            // corrected sale may go up to 500. On a failed read the list stays empty and the
            // dialog still opens.
            held = holdings_without(*book(), target);
        } catch (const journal_error&) {
        }
        posted = run_sell_dialog(parent, ram(), started_from, post, known_securities(),
                                 price_steps(), {std::move(held), target.code}, accounts, &target);
    }
    // The balance is renewed here once for whichever dialog ran; a kind with no branch above
    // leaves posted false.
    if (posted) set_cash_list();
    return posted;
}

// Like correct, but for the dividend window, which hands back a finished row instead of a command.
bool main_window::correct_dividend(QWidget* parent, const journal_row& target) {
    dividend_context context;
    try {
        context.known = book()->securities();
        context.accounts = book()->accounts();
        context.rows_of = rows_of_a_security();
    } catch (const journal_error&) {
        // The window still opens with the dividend's values; the posting says what is wrong.
    }
    // Set outside the try, so the dividend's own account and values are there even if the reads
    // failed.
    context.chosen_account = target.account;
    context.from = target;
    // Capturing target by reference is enough: the callback is used while the dialog runs, which
    // ends before this function returns.
    const bool posted =
        run_dividend_dialog(parent, std::move(context), [this, &target](const journal_row& row) {
            // The balances are the correction's to work out, from the dividend's own.
            return post_correction(target.seq, complete_row(row, ram(), ram()));
        });
    if (posted) set_cash_list();
    return posted;
}

bool main_window::remove(QWidget* parent, const journal_row& target) {
    finish_start();
    if (!book() || !correctable(target.kind)) return false;
    if (!ask_yes_no(parent, "delete_posting", program_caption(), delete_question_text(target),
                    deletion_caption() + QStringLiteral("(&D)"), back_caption(), false))
        return false;
    // A correction without a replacement row is a deletion, so the later figures are worked out by
    // the same path.
    const bool posted = post_correction(target.seq, std::nullopt);
    if (posted) set_cash_list();
    return posted;
}

// The common end of corrections and deletions: it gathers the rows concerned, works out the
// effect, and posts the plan. False means nothing was posted and the user has been told, except
// when there is no journal.
bool main_window::post_correction(std::int64_t target,
                                  const std::optional<journal_row>& corrected) {
    finish_start();
    if (!book()) return false;
    correction_result worked;
    try {
        // Worked out in full before anything is written, so a refusal or a read failure leaves
        // ledger and journal as they were.
        worked = work_out_correction(correction_rows(*book(), target, corrected), ram(), target,
                                     corrected);
    } catch (const journal_error& error) {
        tell(posting_refused_text(journal_error_text(error)), true);
        return false;
    }
    // No plan means the change cannot be carried through; worked then holds what the message needs
    // to say why.
    if (!worked.plan) {
        tell(correction_refused_text(worked), true);
        return false;
    }
    // The record and the rows go in together as one step.
    return post_step(worked.plan->after, worked.plan->rows);
}

// The form of post for several rows at once, used by corrections and the import.
bool main_window::post_step(const global_ram& after, const std::vector<journal_row>& rows) {
    finish_start();
    return posted(session_->post_step(after, rows));
}

// What a posting's outcome tells the user, and the undo it leaves.
bool main_window::posted(const post_result& result) {
    if (!result.posted()) {
        tell(posting_refused_text(failure_text(*result.refused)), true);
        return false;
    }
    // There may be no link, when the journal was not joined in this run.
    if (journal_.link)
        if (const std::optional<std::filesystem::path> kept = journal_.link->take_put_back())
            tell(journal_put_back_text(*kept), true);
    // A posting can succeed while the saving of the ledger reports a failure: the user is told,
    // yet the result is still true, because the change itself was taken.
    report_save(result.saved);
    refresh_undo();
    return true;
}

void main_window::undo() {
    finish_start();
    if (!book()) return;
    try {
        // An undo is itself a posting, with its own row and the record to go back to, so it meets
        // the same refusals and messages as one.
        if (const std::optional<undo_change> change = next_undo_change(*book(), ram()))
            if (post(change->after, change->row)) set_cash_list();
    } catch (const journal_error& error) {
        tell(undo_failed_text(journal_error_text(error)), true);
    }
    refresh_undo();
}

// What a window that holds the journal must call, in place of book(): it finishes the start and
// settles the check first. Null means no window should open.
journal* main_window::usable_book() {
    finish_start(); // what the start has to tell, before a window reads the journal
    if (!journal_.link) return nullptr;
    // A window holds the journal while it is open: the check is settled first, so that a
    // damaged journal is never replaced under it.
    const bool told = settle_journal();
    // A failure settle_journal has just told is not told twice. One known since the start is told
    // again, since the user has now asked for a window that needs the journal.
    if (!book() && !told && journal_.link->opened().failure)
        tell(journal_unusable_text(journal_.link->file(), *journal_.link->opened().failure), true);
    // Asked for after the settling, so the window gets the journal that remains.
    return book();
}

void main_window::open_history() {
    // The callbacks get the asking window as parent, so correction dialogs and the delete question
    // open over the history.
    if (journal* open = usable_book())
        run_history_dialog(
            this, *open, journal_.link->file().parent_path(),
            {[this](QWidget* parent, const journal_row& row) { return correct(parent, row); },
             [this](QWidget* parent, const journal_row& row) { return remove(parent, row); }});
}

void main_window::open_import() {
    journal* open = usable_book();
    if (!open) return;
    import_owner owner;
    // These callbacks use book() without a null check because usable_book has just settled the
    // check and returned a journal.
    owner.rows = [this] { return book()->rows_without_ledgers(); };
    owner.record = [this] { return ram(); };
    owner.accounts = [this] { return book()->accounts(); };
    owner.add_account = [this](const account& made) { return book()->add_account(made); };
    owner.post_step = [this](const global_ram& after, const std::vector<journal_row>& rows) {
        return post_step(after, rows);
    };
    // One refresh after the dialog covers however many steps the import posted.
    if (run_import_dialog(this, owner, journal_.link->file().parent_path())) set_cash_list();
}

// Tells, after the window is up, what joining the journal found. Several findings can apply in one
// start, and each gets its own message.
void main_window::report_journal() {
    if (!journal_.link) return;
    // Started before the messages, whose boxes run the event loop. The check may progress under
    // them, but await_journal_check settles nothing while a modal window is up.
    await_journal_check();
    const opened_journal& opened = journal_.link->opened();
    if (!journal_.foreign_kept.empty()) tell(foreign_journal_text(journal_.foreign_kept), true);
    if (!opened.side_files_kept.empty()) tell(side_files_kept_text(opened.side_files_kept), false);
    if (!opened.kept_aside.empty()) tell(journal_kept_aside_text(opened.kept_aside), false);
    if (opened.failure) tell(journal_unusable_text(journal_.link->file(), *opened.failure), true);
    // A journal can open well and still fail when compared with the ledger, hence a second failure
    // apart from the first.
    if (journal_.reconcile_failure)
        tell(journal_unusable_text(journal_.link->file(), *journal_.reconcile_failure), true);
    // Both outcomes changed the record, so the figures are drawn again before the message, and the
    // save that came with it is reported after.
    if (journal_.reconciled == reconciliation::rolled_forward ||
        journal_.reconciled == reconciliation::restored) {
        set_cash_list();
        tell(journal_.reconciled == reconciliation::restored ? restored_from_journal_text()
                                                             : rolled_forward_text(),
             false);
        report_save(journal_.restored);
    }
    if (journal_.reconciled == reconciliation::outside_change) tell(outside_change_text(), false);
}

// Wraps the member post as a function the posting helpers can call. It captures this, so it must
// not outlive the window.
post_change main_window::posting() {
    return [this](const global_ram& after, const journal_row& what) { return post(after, what); };
}

// The path of a new trade: with_account adds the account's context, post_trade checks and posts
// it, and this function explains an account refusal or remembers the account used.
post_trade_change main_window::trade_posting() {
    return [this](const trade_command& typed) {
        std::optional<trade_command> in_account = with_account(typed);
        // with_account has already told the reason.
        if (!in_account) return trade_outcome::refused;
        const trade_command& command = *in_account;
        const trade_outcome outcome = post_trade(ram(), command, posting());
        // post_trade returns only that the account refused, so the reason is worked out again and
        // told here.
        if (outcome == trade_outcome::refused_by_account) tell_account_refusal(command);
        // The account a trade was posted in is the band's choice next time.
        if (outcome == trade_outcome::posted && !std::holds_alternative<cash_command>(command))
            keep_last_account(std::visit([](const auto& c) { return c.band.account; }, command));
        return outcome;
    };
}

// Gives the command with its account's context added, or unchanged when it names no account (0) or
// moves only cash. An empty result means the context could not be worked out and the user has been
// told.
std::optional<trade_command> main_window::with_account(const trade_command& command) {
    const std::int64_t account = std::visit([](const auto& c) { return c.band.account; }, command);
    if (account == 0 || std::holds_alternative<cash_command>(command)) return command;
    try {
        if (!book()) return command; // without its context the trade is refused as unknown
        // The 0 means that no row is left out, unlike a correction, which passes its own row's
        // number.
        return with_account_context(command, context_of_accounts(0));
    } catch (const journal_error& error) {
        tell(posting_refused_text(journal_error_text(error)), true);
    } catch (const calc_error&) {
        tell(account_texts::beyond_range(), true);
    }
    return std::nullopt;
}

account_context_source main_window::context_of_accounts(std::int64_t leaving_out) {
    // leaving_out is captured by value because the returned function is called after this one has
    // returned.
    return [this, leaving_out](std::int64_t account, std::chrono::year_month_day trade_date,
                               std::chrono::year_month_day settle_date) {
        if (!book()) return std::optional<account_context>();
        return account_context_in(*book(), account, trade_date, settle_date, leaving_out);
    };
}

std::function<std::vector<journal_row>(const std::string&)> main_window::rows_of_a_security() {
    return [this](const std::string& code) {
        if (!book()) return std::vector<journal_row>();
        return book()->rows_of_codes({code});
    };
}

// Told over the window that asked, which stays open to change the trade.
void main_window::tell_account_refusal(const trade_command& command) {
    // Made again from the command, so the command must carry the same account context the refusal
    // was based on.
    const account_check check = check_account_trade(command);
    const auto* buy = std::get_if<buy_command>(&command);
    switch (check.refusal) {
    case account_refusal::none:
        return;
    case account_refusal::nisa_room:
        // Only a buy takes room.
        if (!buy) return;
        // The amount is multiplied in 64 bits: 50,000 yen times 100,000 shares is 5,000,000,000,
        // more than 32 bits can hold. The first argument picks the growth frame's wording and is
        // false if the command has no account context.
        tell(nisa_texts::refused(
                 buy->in_account && buy->in_account->kind == account_kind::nisa_growth,
                 std::int64_t{buy->price} * buy->count, check.room.left, check.room.limit),
             false);
        return;
    case account_refusal::old_nisa:
        tell(account_texts::old_nisa_refusal(), false);
        return;
    case account_refusal::closed:
        tell(account_texts::closed_refusal(), false);
        return;
    case account_refusal::unknown:
        tell(account_texts::unknown_refusal(), true);
        return;
    }
}

// Gathers what a trade dialog offers: the open accounts, the one last used, and a way to get an
// account's context for the days typed. Without a journal it is empty.
band_accounts main_window::accounts_of_band() {
    band_accounts offered;
    if (!book()) return offered;
    try {
        for (account& a : book()->accounts())
            if (!a.closed) offered.open.push_back(std::move(a));
        const std::optional<std::int64_t> last = book()->last_account();
        if (last) offered.chosen = *last;
        // Unlike with_account, this callback stays silent on errors and returns an empty context,
        // so looking at an account never raises a message.
        offered.context = [this](std::int64_t account, std::chrono::year_month_day trade_date,
                                 std::chrono::year_month_day settle_date) {
            std::optional<account_context> context;
            if (!book()) return context;
            try {
                context = account_context_in(*book(), account, trade_date, settle_date);
            } catch (const journal_error&) {
            } catch (const calc_error&) {
                // Either way the posting works it out again and says what is wrong.
            }
            return context;
        };
    } catch (const journal_error&) {
        // Accounts gathered before the failure are dropped too, so the dialog does not offer
        // accounts without a way to get their context.
        return {}; // the band then posts in no account, as it always has
    }
    return offered;
}

void main_window::open_nisa() {
    journal* open = usable_book();
    if (!open) return;
    // Read once, so the room worked out and the window's heading agree even if the year turns in
    // between.
    const std::chrono::year year = today().year();
    // Stays empty if the figures go beyond range, and the window still opens. Rows that cannot be
    // read are told instead, and no window opens.
    std::optional<nisa_room> room;
    bool any_account = false;
    try {
        const std::vector<account> accounts = open->accounts();
        any_account = std::any_of(accounts.begin(), accounts.end(),
                                  [](const account& a) { return takes_new_nisa_room(a.kind); });
        room = nisa_room_in(year, nisa_events_in(*open, accounts));
    } catch (const journal_error& error) {
        tell(nisa_texts::rows_unreadable(journal_error_text(error)), true);
        return;
    } catch (const calc_error&) {
        // Figures beyond range: the window says so instead of showing them.
    }
    run_nisa_dialog(this, year, room, any_account);
}

void main_window::keep_last_account(std::int64_t id) {
    if (!book()) return;
    try {
        book()->set_last_account(id);
    } catch (const journal_error&) {
        // The band then offers the one it offered before: nothing is lost.
    }
}

// ram() is read when the change is posted, not when the dialog opened, so the change applies to
// the record of that moment.
post_settings_change main_window::settings_posting() {
    return
        [this](const settings_change& change) { return post_settings(ram(), change, posting()); };
}

// The way in for single-row postings, undo and redo among them. Only on true has the record
// changed, and the caller then redraws what it shows.
bool main_window::post(const global_ram& after, const journal_row& what) {
    finish_start(); // what the start has to tell, before the first posting
    return posted(session_->post(after, what));
}

bool main_window::post_cash_in(const journal_row& row, std::int64_t cash) {
    const auto posting = cash_in_posting(ram(), row, cash);
    // Empty when the new balance or a figure with it would not fit; nothing has been posted then.
    if (!posting) {
        tell(cash_in_beyond_range_text(), true);
        return false;
    }
    // posted has told the reason already.
    if (!post(posting->after, posting->row)) return false;
    set_cash_list();
    return true;
}

void main_window::report_save(const save_report& saved) {
    // A failure marked as no news is passed over, so the same trouble is not told after each
    // posting. The tests below are independent: one save can bring several messages.
    if (saved.failure && saved.failure_is_news)
        tell(save_failed_during_run_text(failure_text(*saved.failure)), true);
    if (!saved.unreadable_copy.empty())
        tell(unreadable_kept_text(path_text(saved.unreadable_copy)), false);
    if (!saved.changed_copy.empty())
        tell(changed_ledger_text(path_text(saved.changed_copy)), false);
    if (saved.backup_failure) tell(backup_failed_text(failure_text(*saved.backup_failure)), true);
}

// The one place messages go through, so quiet runs and a closing by signal need no test of their
// own at the callers.
void main_window::tell(const QString& text, bool warning) {
    // A box would wait for an answer nobody may give, so the text goes to standard error.
    if (quiet_ || session_->ending_by_signal()) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    // Over the dialog that posted, if one is up.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = this;
    if (warning)
        show_warning(owner, program_caption(), text);
    else
        show_information(owner, program_caption(), text);
}

// Saves without opening a box: it joins the journal but does not call finish_start, which would
// show the start's messages.
void main_window::save_now() {
    join_journal_now(); // the ledger is saved held against its journal
    // The earlier value is put back rather than false, so a window already quiet stays so.
    const bool was_quiet = quiet_;
    quiet_ = true;
    report_save(session_->save());
    quiet_ = was_quiet;
}

void main_window::end_now() {
    // The signal is marked first, so that neither the dialogs closing next nor the save at closing
    // ask anything. Modal windows go before the main one, because their exec calls are still
    // running above it.
    session_->end_by_signal();
    close_modal_widgets();
    close();
}

void main_window::clear_tax() {
    finish_start();
    // Changed on a copy: the record itself moves only if the posting succeeds.
    global_ram after = ram();
    clear_totals(after);
    // The box shows the tax read back from the record, so a refused posting leaves the old figure
    // on screen.
    if (post(after, change_of(journal_kind::clear)))
        t_total_tax_->setText(amount_text(ram().total_tax));
}

// Takes effect only if called before finish_start runs, which reads the flag once.
void main_window::offer_todays_rates_at_first_start() {
    offer_rates_ = true;
}

void main_window::ask_todays_rates() {
    // With nobody to answer, the question is not put and the ledger's defaults stay.
    if (quiet_ || session_->ending_by_signal()) return;
    const QString rates = todays_rates_question_text(
        QString::fromStdString(transfer_tax_rate_to_text(todays_transfer_tax_rate)),
        QString::fromStdString(single_to_text(todays_consumption_tax_ritu)));
    const bool yes = ask_yes_no(this, "todays_rates_question", program_caption(), rates,
                                todays_rates_yes_caption(), todays_rates_no_caption());
    // Declined, or closed by the end of the program: the ledger's defaults stay.
    if (!yes || session_->ending_by_signal()) return;
    // Posted with a settings row, like a change made in the settings dialogs, instead of being
    // written into the record directly.
    global_ram after = ram();
    set_todays_rates(after);
    post(after, change_of(journal_kind::settings));
}

void main_window::open_help() {
    // The qualified name reaches the free function, which the member of the same name hides here.
    torumea::open_help(this);
}

void main_window::show_version() {
    show_information(this, version_title(), version_text());
}

// Meant for a session that is not usable. The causes are tried in turn: another program holds the
// ledger, the ledger may not be accessed, and what remains is trouble with the lock file.
QString main_window::refusal_text(const ledger_session& session) {
    if (session.lock_state() == ledger_lock::outcome::in_use)
        return ledger_in_use_text(path_text(session.ledger()));
    if (session.found().denied)
        return ledger_denied_text(path_text(session.ledger()), reason_text(session.found().denied));
    return lock_unusable_text(path_text(session.lock_file()), reason_text(session.lock_error()));
}

// Puts what the reading of the ledger found into one message. An unreadable file and damaged
// values exclude each other, while ignored lines may add a paragraph to either.
void main_window::report_load() {
    if (!session_->usable()) {
        // Told, and the window closes without reading or writing the ledger.
        tell(refusal_text(*session_), true);
        close();
        return;
    }
    const file_read_result& found = session_->found();
    const QString ledger = path_text(session_->ledger());
    const QString kept = path_text(found.kept_copy);
    QString notice;
    if (found.state == file_read_result::outcome::unreadable)
        notice = unreadable_ledger_text(ledger, kept, found.copy_pending);
    else if (!found.damaged.empty())
        notice = damaged_ledger_text(ledger, found.damaged, kept, found.copy_pending);
    if (found.lines_ignored > 0) {
        // Where the ignored lines can still be found: in the copy that was kept or is pending, or
        // else in the backup beside the ledger. With 2 lines ignored and no copy, the message
        // names the backup.
        const QString kept_at = found.kept_copy.empty() && !found.copy_pending
                                    ? path_text(beside(found.file, backup_suffix))
                                    : kept;
        if (!notice.isEmpty()) notice += QStringLiteral("\n\n");
        notice += ignored_lines_text(ledger, found.lines_ignored, kept_at);
    }
    if (!notice.isEmpty()) tell(notice, false);
}

// Offers to try again, go back to the program or quit without saving. Anything but a click on
// retry or quit counts as going back, including a box closed from outside.
main_window::after_failure main_window::ask_after_failed_save(const QString& reason) {
    QMessageBox box(QMessageBox::Warning, program_caption(), save_failed_text(reason),
                    QMessageBox::NoButton, this);
    QPushButton* retry = box.addButton(retry_caption(), QMessageBox::AcceptRole);
    retry->setObjectName(QStringLiteral("retry"));
    QPushButton* back = box.addButton(back_caption(), QMessageBox::RejectRole);
    back->setObjectName(QStringLiteral("back"));
    QPushButton* quit = box.addButton(quit_caption(), QMessageBox::DestructiveRole);
    quit->setObjectName(QStringLiteral("quit"));
    box.setDefaultButton(retry);
    box.setEscapeButton(back); // dismissing the box must not drop the changes
    box.exec();
    if (box.clickedButton() == quit) return after_failure::quit;
    if (box.clickedButton() == retry) return after_failure::retry;
    return after_failure::back;
}

// Returns whether the window may close, not whether the ledger was saved: true also follows a
// failure with nobody to ask, or the user's choice to quit. Each round of the loop is one attempt.
bool main_window::save_at_close() {
    join_journal_now(); // the ledger is saved held against its journal
    for (;;) {
        const ledger_session::close_report closing = session_->save_at_close();
        if (!closing.saved.failure) {
            report_save(closing.saved);
            return true;
        }
        const QString reason = failure_text(*closing.saved.failure);
        if (!closing.ask_user) {
            // Nobody to ask: one line to standard error, and the run ends with status 1.
            std::fprintf(stderr, "%s\n", save_failed_at_end_text(reason).toLocal8Bit().constData());
            return true;
        }
        const after_failure choice = ask_after_failed_save(reason);
        // A signal while the box was up closed it: that is a close by signal, which tries once
        // more without asking.
        if (session_->ending_by_signal()) continue;
        // The user gives up the unsaved changes. Going back keeps the window and the changes, and
        // a retry falls through to the next round.
        if (choice == after_failure::quit) return true;
        if (choice == after_failure::back) return false;
    }
}

void main_window::closeEvent(QCloseEvent* event) {
    // An ignored close event leaves the window open, which is how the choice to go back takes
    // effect.
    if (save_at_close())
        event->accept();
    else
        event->ignore();
}

} // namespace torumea
