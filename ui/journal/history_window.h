// The history window (取引履歴): every row of the journal, newest first, filtered by year and
// by security, and saved as a CSV file.
#pragma once

#include "core/journal/journal.h"

#include <QDialog>

#include <filesystem>

class QComboBox;
class QTableView;

namespace torumea {

class history_model;

class history_window : public QDialog {
public:
    // csv_folder: where the file dialog starts, the ledger's folder.
    history_window(QWidget* parent, const journal&, std::filesystem::path csv_folder);

private:
    void apply_filter();
    void export_csv();

    const journal& book_;
    const std::filesystem::path csv_folder_;
    history_model* model_ = nullptr;
    QComboBox* l_year_ = nullptr;
    QComboBox* l_code_ = nullptr;
    QTableView* view_ = nullptr;
};

void run_history_dialog(QWidget* parent, const journal&, const std::filesystem::path& csv_folder);

} // namespace torumea
