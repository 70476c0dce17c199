// The main window: balance list, accumulated transfer tax, the buttons and menus that open the
// dialogs. It works on a ledger session (core/session/ledger_session.h), which loads the ledger
// when the window is made, saves every change and the close; the window words what it reports.
//
// One cycle through the program, and where each step lives:
//   load       ledger_session: the lock, then open_ledger (core/ledger/ledger_store.h), which reads
//              through file_read (core/ledger/file_rw.h); set_cash_list() shows the balances and
//              the accumulated tax.
//   prepare    a button or menu item calls run_buy_dialog() and the others (ui/dialogs.h); the
//              dialog is built from a copy of the record, money_text() and a way to send its
//              command, and prepare() lays it out.
//   calculate  the dialog's calculate() hands its texts to a core run: run_in_out(),
//              run_buy(), run_sell() (core/trades/trade_runs.h).
//   show       show_figures() (ui/trade/figure_grids.h) writes the run's figures into the grids.
//   confirm    the dialog's confirm() sends what the user asked for as a command
//              (core/trades/trade_command.h); trade_posting() works it out on the record as it
//              stands (post_in_out(), post_buy(), post_sell() in core/trades/trade.h) into the
//              record after and the trade's row, and posts them; the dialog closes once the outcome
//              says posted, and exec() returns whether it posted. Settings dialogs send options as
//              picked and boxes on confirm (core/trades/settings_change.h, settings_posting()); an
//              unchanged one posts nothing.
//   save       post() hands each change to ledger_session::post(), which completes the row
//              (complete_row, core/trades/posting.h), commits it and saves the ledger; closeEvent()
//              saves it once more at the end.
//   refresh    after a posted trade, set_cash_list().
#pragma once

#include "core/ledger/file_rw.h"
#include "core/record/global_ram.h"
#include "core/record/journal_row.h"
#include "core/session/journal_link.h"
#include "core/tax/holdings.h"
#include "core/trades/posting.h"
#include "ui/dialogs.h"

#include <QWidget>

#include <filesystem>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;

namespace torumea {

class ledger_session;

class main_window : public QWidget {
public:
    // Opens its own session on the ledger, an absolute path.
    explicit main_window(std::filesystem::path ledger, QWidget* parent = nullptr);
    // Works on a session already opened, whose lock is held.
    explicit main_window(std::unique_ptr<ledger_session>, QWidget* parent = nullptr);
    ~main_window() override;

    // The one ledger record of the process, as the session holds it.
    const global_ram& ram() const;

    // The working balance: the edit text of k_money, chosen or typed.
    QString money_text() const;

    // Fills the balance list from cash_hist, selects the newest and shows total_tax.
    void set_cash_list();

    // How the ledger was found at start-up.
    const file_read_result& load_result() const;

    // Saves the record now, as the session's end asks, without a message box that would hold
    // the session up: what there is to tell goes to standard error.
    void save_now();

    // Closes the open dialogs and then the window, without asking anything: the end of the
    // program by a signal. The close still saves.
    void end_now();

    // The program's own start asks this before its event loop runs: on the first start with a
    // new ledger, once the ledger is written, the window offers today's rates in one question.
    // A window made without it starts at the ledger's defaults without asking.
    void offer_todays_rates_at_first_start();

    // What the process returns once the window has closed (ledger_session::exit_status).
    int exit_status() const;

    // Why a session that is not usable may not run: another program holds the ledger, its lock
    // file cannot be used, or this user may not read it.
    static QString refusal_text(const ledger_session&);

    // The journal of the run; null when it cannot be used. Read before its check is in, it is
    // the journal as opened. Opened here when the start has not opened it yet.
    journal* book();

protected:
    bool event(QEvent*) override;
    void closeEvent(QCloseEvent*) override;
    // The close-time save and its questions; false when the user goes back to the program.
    bool save_at_close();

private:
    void build();
    // Opens the journal and holds the ledger against it (rolling a lost save forward), once:
    // after the first paint, so that its library's work is not start-up's, or at once when
    // something needs it first.
    void join_journal_now();
    // The rest of the start, once: the journal joined, what the start has to tell told, a new
    // ledger written. Before the first posting and before any window that reads the journal
    // or posts: each of those calls it first.
    void finish_start();
    // What the start-up has to tell: a ledger that could not be used or was damaged.
    void report_load();
    // Opens the buy dialog on the record and the working balance.
    void open_buy();
    void open_in_out();
    // The table of price steps of each security, as the journal keeps it.
    price_steps_keeper price_steps();
    // What the start-up has to tell of the journal: kept aside, unusable, rolled forward.
    void report_journal();
    // Once the journal's pages are checked (on a thread of its own), what the check found.
    void await_journal_check();
    // Waits for that check if it is still running and tells what it found; from then on the
    // journal stays the one it is. True when it told that the journal cannot be used.
    bool settle_journal();
    // The undo item names what it would undo, or is disabled.
    void refresh_undo();
    void undo();
    void redo();
    // A past posting corrected from its own window, filled with its values, or deleted after
    // asking: true when the step was posted.
    bool correct(QWidget* parent, const journal_row& target);
    bool correct_dividend(QWidget* parent, const journal_row& target);
    bool remove(QWidget* parent, const journal_row& target);
    // The correction's or deletion's step worked out on the journal and posted, or refused
    // with its reason told.
    bool post_correction(std::int64_t target, const std::optional<journal_row>& corrected);
    // Posts rows as one step and tells what the posting has to tell; false when refused.
    bool post_step(const global_ram& after, const std::vector<journal_row>& rows);
    bool posted(const post_result&);
    void open_history();
    void open_import();
    // The journal, or null after telling why it cannot be used.
    journal* usable_book();
    // The sell window with the holdings in its band, the one of code chosen (none when empty)
    // in the account given (else the last one used); true when a sale was posted.
    bool open_sell(QWidget* parent, const std::string& chosen,
                   std::optional<std::int64_t> account = std::nullopt);
    void open_holdings();
    // The open accounts the band offers, with the last one used chosen.
    band_accounts accounts_of_band();
    // A trade in an account with what the journal knows of the account; none when the journal
    // could not say, told.
    std::optional<trade_command> with_account(const trade_command&);
    // The context of a trade in an account, read from the journal narrowly; leaving_out: the
    // posting a correction replaces (0: none).
    account_context_source context_of_accounts(std::int64_t leaving_out);
    // A security's rows in effect, for the shares the dividend window fills in.
    std::function<std::vector<journal_row>(const std::string& code)> rows_of_a_security();
    // Why the account refused the trade.
    void tell_account_refusal(const trade_command&);
    void keep_last_account(std::int64_t id);
    // This year's NISA room from the rows of the NISA accounts.
    void open_nisa();
    void open_dividend();
    std::vector<holding> current_holdings();
    std::vector<security_facts> known_securities();
    // Posts one change through the session and tells what the posting has to tell; false when
    // it was refused.
    bool post(const global_ram& after, const journal_row& what);
    // A row that pays cash in, posted with the record gaining the cash; false when refused.
    bool post_cash_in(const journal_row&, std::int64_t cash);
    // post() as the dialogs take it.
    post_change posting();
    // The trade windows' commands, worked out on the record as it stands and posted.
    post_trade_change trade_posting();
    // The settings windows' commands, applied to the record as it stands and posted.
    post_settings_change settings_posting();
    void clear_tax();
    // The question of offer_todays_rates_at_first_start(), and today's rates posted on yes.
    void ask_todays_rates();
    void open_help();
    void show_version();
    // What a save has to tell: a failure that is news, a changed version kept, a backup not
    // kept.
    void report_save(const save_report&);
    // A message box, or while the program ends by a signal a line on standard error.
    void tell(const QString& text, bool warning);
    // What the user chose when the close-time save failed.
    enum class after_failure { retry, back, quit };
    after_failure ask_after_failed_save(const QString& reason);

    std::unique_ptr<ledger_session> session_;
    journal_start journal_;
    bool offer_rates_ = false;
    bool painted_ = false;
    bool start_after_paint_ = false;
    bool join_tried_ = false;
    bool started_ = false;
    bool quiet_ = false; // the session's end: what there is to tell goes to standard error
    QComboBox* k_money_ = nullptr;
    QLineEdit* t_total_tax_ = nullptr;
    QAction* m_undo_ = nullptr;
    QAction* m_redo_ = nullptr;
};

} // namespace torumea
