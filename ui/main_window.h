// The main window: balance list, accumulated transfer tax, the buttons and menus that open the
// dialogs; it loads the ledger when made and saves it when closed.
//
// One cycle through the program, and where each step lives:
//   load       main_window(): file_read (core/file_rw.h) fills the record, set_cash_list()
//              shows the balances and the accumulated tax.
//   prepare    a button or menu item calls run_buy_dialog() and the others (ui/dialogs.h); the
//              dialog is built from the record and money_text() and prepare() lays it out.
//   calculate  the dialog's calculate() hands its texts to a core run: run_in_out(),
//              run_buy(), run_sell() (core/trade_runs.h).
//   show       show_figures() (ui/figure_grids.h) writes the run's figures into the grids.
//   confirm    the dialog's confirm() posts the run's pending values (post_in_out(),
//              post_buy(), try_post_sell() in core/trade.h) and closes; exec() returns whether
//              it posted. Settings dialogs store options as picked and boxes on confirm
//              (core/settings_texts.h) and tell each change through a change_notice.
//   refresh    after_posting() calls set_cash_list().
//   save       ledger_changed() after every change and closeEvent() at the end write the
//              ledger through save_ledger() (core/ledger_store.h).
#pragma once

#include "core/file_rw.h"
#include "core/global_ram.h"
#include "core/ledger_store.h"

#include <QWidget>

#include <filesystem>

class QComboBox;
class QLineEdit;

namespace torumea {

class main_window : public QWidget {
public:
    explicit main_window(std::filesystem::path ledger, QWidget* parent = nullptr);

    // The one ledger record of the process.
    global_ram& ram() { return ram_; }

    // The working balance: the edit text of k_money, chosen or typed.
    QString money_text() const;

    // Fills the balance list from cash_hist, selects the newest and shows total_tax.
    void set_cash_list();

    // How the ledger was found at start-up.
    const file_read_result& load_result() const { return load_result_; }

    // Saves the record now, as the session's end asks, without a message box that would hold
    // the session up: what there is to tell goes to standard error.
    void save_now();

    // Closes the open dialogs and then the window, without asking anything: the end of the
    // program by a signal. The close still saves.
    void end_now();

protected:
    void closeEvent(QCloseEvent*) override;

private:
    void build();
    // What the start-up has to tell: a ledger that could not be used or was damaged.
    void report_load();
    // Opens a trade dialog on the record and the working balance.
    void open_trade(bool (*run_dialog)(QWidget*, global_ram&, const QString&));
    void after_posting();
    // The one place that learns of every change to the record.
    void ledger_changed();
    void clear_tax();
    void open_help();
    void show_version();
    // What a save has to tell besides success: a changed version kept, a backup not kept.
    void report_save(const save_outcome&);
    // A message box, or while the program ends by a signal a line on standard error.
    void tell(const QString& text, bool warning);
    // True when the user wants another try at saving.
    bool ask_retry_save(const QString& reason);

    std::filesystem::path ledger_;
    global_ram ram_{};
    file_read_result load_result_{};
    ledger_store store_;
    bool save_failure_told_ = false;   // until a save succeeds again
    bool backup_failure_told_ = false; // once a run
    bool ending_ = false;
    QComboBox* k_money_ = nullptr;
    QLineEdit* t_total_tax_ = nullptr;
};

} // namespace torumea
