// The import window (取り込み): a broker's trade-history file chosen, every row of it previewed
// with what it becomes or why it is skipped, the file's account marks mapped to accounts of that
// broker (made on the way), and the rows written as one step, which one undo takes back.
#pragma once

#include "core/import/import_plan.h"
#include "core/record/account.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace torumea {

// What the window needs of the record's owner. Each may throw journal_error, which the window
// tells.
struct import_owner {
    std::function<std::vector<journal_row>()> rows; // the journal's, in seq order
    std::function<global_ram()> record;             // the ledger as it stands
    std::function<std::vector<account>()> accounts;
    std::function<std::int64_t(const account&)> add_account;
    // Posts the rows as one step; false when refused (and told).
    std::function<bool(const global_ram& after, const std::vector<journal_row>&)> post_step;
};

class import_window : public QDialog {
public:
    // folder: where the file dialog starts, the ledger's folder.
    import_window(QWidget* parent, import_owner, std::filesystem::path folder);

    // Reads the file, maps its marks and shows the preview; false when it cannot be read
    // (told).
    bool preview(const std::filesystem::path& file);

private:
    void choose();
    void write();
    // Each mark of the file to an account of its broker, asking once whether a 特定 account
    // withholds where the file does not say; accounts still to be made get ids below 0.
    void map_accounts();
    void show_plan();

    import_owner owner_;
    const std::filesystem::path folder_;
    std::optional<broker_file> file_;
    mark_accounts accounts_;
    std::vector<account> to_make_; // the ones with ids below 0, by -id - 1
    std::vector<account> known_;
    import_plan plan_;
    QTableWidget* view_ = nullptr;
    QLabel* t_summary_ = nullptr;
    QPushButton* k_import_ = nullptr;
};

// Opens the window; true when an import was written.
bool run_import_dialog(QWidget* parent, const import_owner&, const std::filesystem::path& folder);

} // namespace torumea
