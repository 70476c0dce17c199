// The history window (取引履歴): every row of the journal, newest first, filtered by year and
// by security, and saved as a CSV file.
#pragma once

#include "core/journal/journal.h"

#include <QDialog>

#include <filesystem>
#include <functional>

class QComboBox;
class QPushButton;
class QTableView;

namespace torumea {

class history_model;

// What the history window may do to a past posting, through the record's owner: correct it
// (its own window, filled) or delete it (asked first); true when it was done. Either may be
// empty: its button is then left out.
struct history_actions {
    std::function<bool(QWidget*parent, const journal_row&)> correct, remove;
};

class history_window : public QDialog {
public:
    // csv_folder: where the file dialog starts, the ledger's folder.
    history_window(QWidget* parent, const journal&, std::filesystem::path csv_folder,
                   history_actions = {});

private:
    void apply_filter();
    void export_csv();
    // The posting selected when it may be corrected or deleted: in effect, and a deposit,
    // withdrawal, buy or sale.
    const journal_row* chosen_posting() const;
    void follow_selection();
    void act(const std::function<bool(QWidget*, const journal_row&)>&);

    const journal& book_;
    const std::filesystem::path csv_folder_;
    const history_actions actions_;
    QPushButton* k_correct_ = nullptr;
    QPushButton* k_delete_ = nullptr;
    history_model* model_ = nullptr;
    QComboBox* l_year_ = nullptr;
    QComboBox* l_code_ = nullptr;
    QTableView* view_ = nullptr;
};

void run_history_dialog(QWidget* parent, const journal&, const std::filesystem::path& csv_folder,
                        const history_actions& = {});

} // namespace torumea
