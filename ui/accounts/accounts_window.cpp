/*
 * Lists the journal's accounts in a table and adds, renames and closes them. accounts_ is a copy
 * of what the journal last gave, and table row n shows accounts_[n]; reload() replaces both
 * together, which the row lookups rely on. A change runs its journal call inside kept() and
 * reloads only if that succeeded, so after a failed change the table stays as it was. Each change
 * goes to the journal as it is made, which leaves nothing to save when the window closes.
 */
#include "ui/accounts/accounts_window.h"

#include "ui/accounts/account_dialog.h"
#include "ui/texts/account_texts.h"
#include "ui/texts/captions.h"
#include "ui/texts/journal_texts.h"
#include "ui/texts/messages.h"
#include "ui/toolkit/toolkit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace torumea {

namespace {

// The values are the table's column numbers and also go to account_texts::column(), so its
// headings have to follow this order.
enum column : int { name, broker, kind, dividends_in, state, column_count };

// Room for a few accounts before the view scrolls.
constexpr int shown_rows = 6;

QString cell_of(const account& a, int column) {
    switch (column) {
    case name:
        return QString::fromStdString(a.name);
    case broker:
        return QString::fromStdString(a.broker);
    case kind:
        return account_texts::kind(a.kind);
    case dividends_in:
        return a.dividends_in_account ? account_texts::dividends_in() : QString();
    case state:
        return a.closed ? account_texts::closed() : QString();
    default:
        return {};
    }
}

} // namespace

accounts_window::accounts_window(QWidget* parent, journal& book) : QDialog(parent), book_(book) {
    setObjectName(QStringLiteral("accounts"));
    setWindowTitle(account_texts::caption());

    view_ = new QTableWidget(0, column_count, this);
    set_up_table(view_, "accounts_view", {0, 0, 0, 0});
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList headers;
    for (int c = 0; c < column_count; ++c) headers << account_texts::column(c);
    view_->setHorizontalHeaderLabels(headers);
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view_->horizontalHeader()->setStretchLastSection(true);
    // Header, six rows and the frame on both sides: a header of 24, rows of 30 and a frame of 1
    // would give 24 + 180 + 2 = 206.
    view_->setMinimumHeight(view_->horizontalHeader()->sizeHint().height() +
                            view_->verticalHeader()->defaultSectionSize() * shown_rows +
                            2 * view_->frameWidth());

    QPushButton* k_add = make_layout_button(this, "k_add", account_texts::add_button());
    QPushButton* k_rename = make_layout_button(this, "k_rename", account_texts::rename_button());
    QPushButton* k_close_account =
        make_layout_button(this, "k_close_account", account_texts::close_button());
    QPushButton* k_close = make_layout_button(this, "k_close", captions::close());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(k_add);
    buttons->addWidget(k_rename);
    buttons->addWidget(k_close_account);
    buttons->addStretch();
    buttons->addWidget(k_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    layout->addLayout(buttons);

    connect(k_add, &QPushButton::clicked, this, [this] { add(); });
    connect(k_rename, &QPushButton::clicked, this, [this] { rename(); });
    connect(k_close_account, &QPushButton::clicked, this, [this] { close_selected(); });
    connect(k_close, &QPushButton::clicked, this, [this] { accept(); });
    reload();
}

void accounts_window::reload() {
    // Remembered by row number, not by account; -1 on the first call, which then selects nothing.
    const int current = view_->currentRow();
    try {
        accounts_ = book_.accounts();
    } catch (const journal_error& error) {
        accounts_.clear();
        // Told from the event loop, because the constructor calls reload() too and a warning there
        // would come up before the window. The reason is captured by value since error ends with
        // this block, and the timer drops the call if the window is destroyed first.
        QTimer::singleShot(0, this, [this, reason = journal_error_text(error)] {
            show_warning(this, account_texts::caption(), account_texts::unreadable(reason));
        });
    }
    view_->setRowCount(static_cast<int>(accounts_.size()));
    for (int row = 0; row < view_->rowCount(); ++row)
        for (int c = 0; c < column_count; ++c) {
            auto* item = new QTableWidgetItem(cell_of(accounts_[static_cast<std::size_t>(row)], c));
            // Without the editable flag a name cannot be typed over in the table, only changed
            // through rename(). setItem() takes ownership and deletes the item it replaces.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            view_->setItem(row, c, item);
        }
    if (current >= 0 && current < view_->rowCount()) view_->selectRow(current);
    // Wide enough for every column whole.
    const int width = view_->horizontalHeader()->length() + 2 * view_->frameWidth() +
                      view_->verticalScrollBar()->sizeHint().width();
    view_->setMinimumWidth(std::max(width, twips_to_px(6000)));
    adjustSize();
}

// The pointer leads into accounts_ and holds only until the next reload(), so callers copy the
// account first. Null means the user has already been told.
const account* accounts_window::selected() {
    const int row = view_->currentRow();
    // A row can be current with nothing selected, so both are checked.
    if (row < 0 || row >= static_cast<int>(accounts_.size()) || view_->selectedItems().isEmpty()) {
        show_information(this, account_texts::caption(), account_texts::nothing_selected());
        return nullptr;
    }
    return &accounts_[static_cast<std::size_t>(row)];
}

// Only a journal_error becomes a warning; other exceptions go on to the caller.
bool accounts_window::kept(const std::function<void()>& change) {
    try {
        change();
        return true;
    } catch (const journal_error& error) {
        show_warning(this, account_texts::caption(),
                     account_texts::not_kept(journal_error_text(error)));
        return false;
    }
}

void accounts_window::add() {
    const std::optional<account> added = ask_new_account(this, accounts_);
    if (!added) return;
    std::int64_t id = 0;
    if (!kept([&] { id = book_.add_account(*added); })) return;
    reload();
    // Searched by id because the account's place in the list is whatever the journal gives; this
    // moves the selection from the row reload() restored.
    for (int row = 0; row < static_cast<int>(accounts_.size()); ++row)
        if (accounts_[static_cast<std::size_t>(row)].id == id) view_->selectRow(row);
}

void accounts_window::rename() {
    const account* a = selected();
    if (!a) return;
    const account before = *a;
    const std::optional<account> renamed = ask_account_name(this, accounts_, before);
    // An unchanged name ends here without a journal call.
    if (!renamed || renamed->name == before.name) return;
    if (kept([&] { book_.rename_account(before.id, renamed->name); })) reload();
}

void accounts_window::close_selected() {
    const account* a = selected();
    if (!a) return;
    const account chosen = *a;
    const QString name = QString::fromStdString(chosen.name);
    // A closed account can still be picked in the table, so it is answered here, before the
    // question.
    if (chosen.closed) {
        show_information(this, account_texts::caption(), account_texts::already_closed(name));
        return;
    }
    if (!ask_yes_no(this, "close_account_question", account_texts::caption(),
                    account_texts::close_question(name), account_texts::close_yes(),
                    back_caption()))
        return;
    if (kept([&] { book_.close_account(chosen.id); })) reload();
}

void run_accounts_dialog(QWidget* parent, journal& book) {
    accounts_window window(parent, book);
    window.exec();
}

} // namespace torumea
