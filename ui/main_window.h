// The main window: balance list, accumulated transfer tax, the buttons and menus that open the
// dialogs; it loads the ledger when made and saves it when closed.
#pragma once

#include "core/file_rw.h"
#include "core/global_ram.h"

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

protected:
    void closeEvent(QCloseEvent*) override;

private:
    void build();
    void report_unreadable_ledger();
    void clear_tax();
    void open_help();
    void show_version();
    // True when the user wants another try at saving.
    bool ask_retry_save(const QString& reason);

    std::filesystem::path ledger_;
    global_ram ram_{};
    file_read_result load_result_{};
    QComboBox* k_money_ = nullptr;
    QLineEdit* t_total_tax_ = nullptr;
};

} // namespace torumea
