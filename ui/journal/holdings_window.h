// The holdings window (保有銘柄): each security held at its average acquisition cost, in its
// account, what it is worth at today's price (a box per row, kept in the journal, with the day it
// was typed), and a total, with accounts one per account too; the accounts shown may be chosen.
// A holding is sold, its exit table opened or a split recorded from here.
#pragma once

#include "core/journal/journal.h"
#include "core/record/global_ram.h"
#include "core/tax/holdings.h"
#include "ui/dialogs.h"

#include <QDialog>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace torumea {

class holdings_model;

// What the window asks of its owner.
struct holdings_actions {
    // Opens the sell window on the holding, over parent; true when a sale was posted.
    std::function<bool(QWidget* parent, const holding&)> sell;
    // Posts a split's row as a posting, so it is undone as one; the record stays as it stands.
    std::function<bool(const journal_row& split)> post_split;
    // The table of price steps of each security, for the exit table.
    price_steps_keeper steps;
    // Posts a transfer's row (core/tax/account_moves.h) the same way.
    std::function<bool(const journal_row& transfer)> post_transfer;
    // Posts a row that pays cash in (a split's fraction sold): the record gains the cash.
    std::function<bool(const journal_row&, std::int64_t cash)> post_cash_in;
};

class holdings_window : public QDialog {
public:
    holdings_window(QWidget* parent, const global_ram&, journal&, holdings_actions);
    // Hidden first, while it is whole: a price box that loses the focus then stores its price.
    ~holdings_window() override;

    // Works the holdings out again from the journal.
    void reload();

private:
    const holding* selected() const;
    // The selected holding if it can be sold, else told why not and null.
    const holding* selected_to_sell();
    bool store_price(const holding&, std::optional<std::int64_t> price);
    void sell_selected();
    void open_exit_table();
    void split_selected();
    void transfer_selected();
    std::optional<std::vector<journal_row>> rows_for_a_dialog(const std::string& code);
    void open_price_boxes();
    void fit_to_contents();
    // The accounts' filter: every account, none or one; shown when there are accounts.
    void fill_account_filter();
    QString account_name(std::int64_t id) const;

    const global_ram ram_; // the settings the window works out worth and exits with
    journal& book_;
    holdings_actions actions_;
    std::vector<account> accounts_;
    holdings_model* model_ = nullptr;
    QLabel* filter_label_ = nullptr;
    QComboBox* l_account_filter_ = nullptr;
    QPushButton* transfer_button_ = nullptr; // shown when there are accounts
    QTableView* view_ = nullptr;
    QWidget* first_button_ = nullptr; // where Tab goes after the last price box
};

void run_holdings_dialog(QWidget* parent, const global_ram&, journal&, holdings_actions);

} // namespace torumea
