// The accounts window (口座): the user's accounts with their broker, kind, 配当受入 and whether
// they are closed; accounts are added, renamed and closed here. An account keeps its postings:
// it is closed, never deleted.
#pragma once

#include "core/journal/journal.h"
#include "core/record/account.h"

#include <QDialog>

#include <vector>

class QTableWidget;

namespace torumea {

class accounts_window : public QDialog {
public:
    accounts_window(QWidget* parent, journal&);

    // Reads the accounts again from the journal.
    void reload();

private:
    const account* selected();
    void add();
    void rename();
    void close_selected();
    // A change the journal could not keep is told; false then.
    bool kept(const std::function<void()>& change);

    journal& book_;
    std::vector<account> accounts_;
    QTableWidget* view_ = nullptr;
};

void run_accounts_dialog(QWidget* parent, journal&);

} // namespace torumea
