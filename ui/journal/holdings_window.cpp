/*
 * Builds the modal dialog that shows the holdings with their prices and totals, and starts a sale,
 * an exit table, a split or a transfer from the current row. Everything shown comes through
 * reload(), which reads the journal, refills the account filter, sorts and filters the holdings,
 * hands them to the model, then opens the price boxes and fits the window. A typed price takes a
 * shorter way: the model calls store_price(), which writes it to the journal, and the model's
 * dataChanged only resizes the columns and the window. Postings go through the owner's callbacks
 * in actions_, and a reload follows once one reports success.
 */
#include "ui/journal/holdings_window.h"

#include "core/market/exit_runs.h"
#include "core/platform/today.h"
#include "core/tax/account_moves.h"
#include "ui/journal/holdings_model.h"
#include "ui/journal/split_dialog.h"
#include "ui/journal/transfer_dialog.h"
#include "ui/texts/account_texts.h"
#include "ui/texts/captions.h"
#include "ui/texts/exit_texts.h"
#include "ui/texts/holdings_texts.h"
#include "ui/texts/journal_texts.h"
#include "ui/toolkit/toolkit.h"
#include "ui/trade/exit_table_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <set>

namespace torumea {

namespace {

// Room below the last row, in rows, so a window with few holdings is not cramped.
constexpr int spare_rows = 3;

// Today's price boxes: a line edit per holding, named by its row so a test can type in it.
class price_delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The name takes the view's row, not a count of boxes. With account totals and two holdings in
    // the first account, the boxes are l_todays_price_0, _1 and _3, since row 2 is that account's
    // total.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* box = new QLineEdit(parent);
        box->setObjectName(QStringLiteral("l_todays_price_%1").arg(index.row()));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return box;
    }

protected:
    // Tab and Shift+Tab leave a box along the window's focus order, from one price box to the
    // next, instead of asking the view for the next cell; leaving it stores the price.
    bool eventFilter(QObject* editor, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // False lets the key reach the box and move the focus as in a plain dialog. The base
            // class would take the key and ask the view to edit the next cell. The price is then
            // stored by the base class's handling of the focus leaving the box.
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }
};

} // namespace

holdings_window::holdings_window(QWidget* parent, const global_ram& ram, journal& book,
                                 holdings_actions actions)
    : QDialog(parent), ram_(ram), book_(book), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("holdings"));
    setWindowTitle(holdings_texts::caption());

    // The model keeps a reference to the settings, so it gets the window's own copy, ram_, and not
    // the caller's object.
    model_ = new holdings_model(
        ram_,
        [this](const holding& h, std::optional<std::int64_t> price) {
            return store_price(h, price);
        },
        [this](const QString& text) {
            // Told once the box has let the focus go, never from inside its focus change.
            QTimer::singleShot(0, this, [this, text] {
                show_warning(this, holdings_texts::caption(), holdings_texts::bad_price(text));
            });
        },
        this);
    view_ = make_row_view(this, "holdings_view", model_);
    // The view does not take ownership of a delegate set for a column; as the view's child it is
    // deleted with it.
    view_->setItemDelegateForColumn(holdings_model::todays_price, new price_delegate(view_));
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Otherwise Tab in the table would walk from cell to cell and not go on to the first price
    // box.
    view_->setTabKeyNavigation(false);
    // Taller rows, for the price boxes open in them.
    view_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);

    QPushButton* k_sell_holding =
        make_layout_button(this, "k_sell_holding", holdings_texts::sell_button());
    QPushButton* k_table = make_layout_button(this, "k_table", exit_texts::table_caption());
    k_table->setToolTip(exit_texts::table_tip());
    QPushButton* k_split = make_layout_button(this, "k_split", holdings_texts::split_button());
    transfer_button_ = make_layout_button(this, "k_transfer", holdings_texts::transfer_button());
    QPushButton* k_close = make_layout_button(this, "k_close", captions::close());
    first_button_ = k_sell_holding;
    filter_label_ = new QLabel(account_texts::band_label(), this);
    l_account_filter_ = new QComboBox(this);
    l_account_filter_->setObjectName(QStringLiteral("l_account_filter"));
    filter_label_->setBuddy(l_account_filter_);
    auto* filter = new QHBoxLayout;
    filter->addWidget(filter_label_);
    filter->addWidget(l_account_filter_);
    filter->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(k_sell_holding);
    buttons->addWidget(k_table);
    buttons->addWidget(k_split);
    buttons->addWidget(transfer_button_);
    buttons->addStretch();
    buttons->addWidget(k_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addWidget(view_);
    layout->addLayout(buttons);

    // A price typed brings figures that the columns were not sized for.
    connect(model_, &QAbstractItemModel::dataChanged, view_, [this] {
        view_->resizeColumnsToContents();
        fit_to_contents();
    });
    connect(k_sell_holding, &QPushButton::clicked, this, [this] { sell_selected(); });
    connect(k_table, &QPushButton::clicked, this, [this] { open_exit_table(); });
    connect(k_split, &QPushButton::clicked, this, [this] { split_selected(); });
    connect(transfer_button_, &QPushButton::clicked, this, [this] { transfer_selected(); });
    connect(k_close, &QPushButton::clicked, this, [this] { accept(); });
    // activated comes only from the user's choice. reload() clears and refills this box itself, so
    // a signal that also follows changes made by code would call reload() from within reload().
    connect(l_account_filter_, qOverload<int>(&QComboBox::activated), this, [this] { reload(); });
    // Last, since it uses the filter, the view, the transfer button and first_button_, which must
    // all exist by now.
    reload();
}

holdings_window::~holdings_window() {
    // The price boxes are deleted by the base class, after this class's members are gone. A box
    // storing its price that late would reach store_price() without a usable book_.
    hide();
}

namespace {

// The filter's entries: every account, the postings in none, or one account's id.
constexpr qint64 every_account = -1;

} // namespace

// Each read of the journal fails on its own: without holdings the table is empty and a warning
// follows, without accounts or prices the holdings still show, only with less beside them.
void holdings_window::reload() {
    std::vector<holding> holdings;
    try {
        holdings = book_.holdings();
    } catch (const journal_error& error) {
        // The constructor calls this too, before the window is on screen, so the warning waits for
        // the event loop. The text is made now because the error does not outlive the handler.
        QTimer::singleShot(0, this, [this, reason = journal_error_text(error)] {
            show_warning(this, holdings_texts::caption(), holdings_texts::rows_unreadable(reason));
        });
    }
    try {
        accounts_ = book_.accounts();
    } catch (const journal_error&) {
        accounts_.clear(); // the holdings then show without their accounts
    }
    // Must come before the filter's entry is read below: the entry chosen earlier may belong to an
    // account that is no longer listed.
    fill_account_filter();
    std::map<std::string, security_facts> known;
    try {
        // The move is only a cast until the assignment runs, so the code is still whole when it is
        // used as the key.
        for (security_facts& facts : book_.securities()) known[facts.code] = std::move(facts);
    } catch (const journal_error&) {
        // Without the kept prices the boxes start empty.
    }
    const qint64 shown = l_account_filter_->currentData().toLongLong();
    // By account in the accounts' order, the postings in none first; by code within one.
    std::map<std::int64_t, std::size_t> places{{0, 0}};
    // Accounts with ids 7 and 3, in that order, get places 1 and 2, and no account has place 0. An
    // unlisted id 99 then gets places.size(), which is 3.
    for (std::size_t i = 0; i < accounts_.size(); ++i) places[accounts_[i].id] = i + 1;
    // An account the journal no longer lists goes last.
    const auto place = [&places](std::int64_t id) {
        const auto found = places.find(id);
        return found == places.end() ? places.size() : found->second;
    };
    // Only the account's place is compared, so the sort must be stable to keep the journal's order
    // within an account. It also brings a listed account's lines together, as set_holdings() needs
    // for the account totals.
    std::stable_sort(holdings.begin(), holdings.end(),
                     [&place](const holding& a, const holding& b) {
                         return place(a.account) < place(b.account);
                     });
    std::vector<holding_line> lines;
    std::set<std::int64_t> groups;
    const std::chrono::year this_year = today().year();
    // Only an old NISA's holdings need rows, their securities', to date their period.
    std::vector<std::string> old_nisa_codes;
    for (const holding& h : holdings)
        for (const account& a : accounts_)
            if (a.id == h.account &&
                (a.kind == account_kind::old_nisa || a.kind == account_kind::old_tsumitate))
                old_nisa_codes.push_back(h.code);
    std::vector<journal_row> old_nisa_rows;
    if (!old_nisa_codes.empty()) {
        try {
            old_nisa_rows = book_.rows_of_codes(old_nisa_codes);
        } catch (const journal_error&) {
            // Without the rows no holding is marked; the transfer dialog reads them again.
        }
    }
    for (holding& h : holdings) {
        // The filter works on the holding's account id; zero, the entry for no account, matches
        // the holdings that are in none.
        if (shown != every_account && h.account != shown) continue;
        holding_line line;
        if (const auto found = known.find(h.code); found != known.end()) {
            line.price = found->second.todays_price;
            line.price_date = found->second.todays_price_date;
        }
        if (!accounts_.empty()) line.account = account_name(h.account);
        for (const account& a : accounts_)
            if (a.id == h.account) line.kind = a.kind;
        // The period's last year itself still counts as running: with a last year of 2023 the row
        // is marked from 2024 on, not during 2023.
        if (const std::optional<std::chrono::year> last =
                old_nisa_holding_last_year(old_nisa_rows, accounts_, h.account, h.code);
            last && *last < this_year)
            line.period_ended = static_cast<int>(*last);
        groups.insert(h.account);
        // The holding is moved last, since the lookups above still need its code and account.
        line.held = std::move(h);
        lines.push_back(std::move(line));
    }
    view_->setColumnHidden(holdings_model::account, accounts_.empty());
    // Account totals are asked for only when the lines left by the filter span more than one
    // account; with a single one its total would just repeat the total of all.
    model_->set_holdings(std::move(lines), groups.size() > 1);
    // The boxes are opened by walking the model's new rows. The columns are measured after that,
    // because the view counts an open editor's size in its column, and fit_to_contents() then uses
    // the widths that result.
    open_price_boxes();
    view_->resizeColumnsToContents();
    fit_to_contents();
}

void holdings_window::fill_account_filter() {
    // Read before clear() drops it. On the first call the box is empty and this is an invalid
    // value, which matches no entry.
    const QVariant chosen = l_account_filter_->currentData();
    l_account_filter_->clear();
    l_account_filter_->addItem(account_texts::all_accounts(), every_account);
    l_account_filter_->addItem(account_texts::no_account(), qint64{0});
    for (const account& a : accounts_)
        l_account_filter_->addItem(QString::fromStdString(a.name), qint64{a.id});
    // findData() gives -1 for an entry that is gone, and max turns that into 0, the entry for all
    // accounts.
    l_account_filter_->setCurrentIndex(std::max(l_account_filter_->findData(chosen), 0));
    filter_label_->setVisible(!accounts_.empty());
    transfer_button_->setVisible(!accounts_.empty());
    l_account_filter_->setVisible(!accounts_.empty());
}

// Zero and an id that is not in accounts_ both give the text for no account.
QString holdings_window::account_name(std::int64_t id) const {
    for (const account& a : accounts_)
        if (a.id == id) return QString::fromStdString(a.name);
    return account_texts::no_account();
}

void holdings_window::fit_to_contents() {
    const int frame = 2 * view_->frameWidth();
    // The scroll bar's width is included so that, when it appears, it does not cover part of the
    // last column and bring up a horizontal one.
    const int width = view_->horizontalHeader()->length() + frame +
                      view_->verticalScrollBar()->sizeHint().width();
    const int height =
        view_->horizontalHeader()->height() + frame +
        view_->verticalHeader()->defaultSectionSize() * (model_->rowCount() + spare_rows);
    // The minimum height stops at twelve rows' height. With rows of 24 pixels, 5 rows ask for 8 *
    // 24 = 192 plus header and frame, while 20 rows would ask for 552 and are held to 288; the
    // rest scrolls.
    view_->setMinimumSize(width, std::min(height, view_->verticalHeader()->defaultSectionSize() *
                                                      (1 + spare_rows + 8)));
    // Asked for after the minimum is set, because the layout's hint takes the table's minimum into
    // account.
    QSize wanted = sizeHint();
    // Room for the window manager's frame, which is not known before the window is shown.
    const QSize frame_room(twips_to_px(480), twips_to_px(960));
    if (const QScreen* screen = this->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() - frame_room);
    resize(wanted);
}

void holdings_window::open_price_boxes() {
    // The view, its price boxes down the holdings, then the buttons.
    std::vector<QWidget*> order{l_account_filter_, view_};
    for (int row = 0; row < model_->rowCount(); ++row) {
        const QModelIndex index = model_->index(row, holdings_model::todays_price);
        // Rows whose price cell is not editable, such as the totals, get no box and no place in
        // the focus order.
        if (!(model_->flags(index) & Qt::ItemIsEditable)) continue;
        view_->openPersistentEditor(index);
        if (QWidget* box = view_->indexWidget(index)) order.push_back(box);
    }
    order.push_back(first_button_);
    set_focus_order(order);
}

// Goes by the current cell, and gives null when there is none or it is on a total row. The pointer
// leads into the model's lines, so it must not be used after a reload, which replaces them.
const holding* holdings_window::selected() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? model_->holding_at(current.row()) : nullptr;
}

bool holdings_window::store_price(const holding& h, std::optional<std::int64_t> price) {
    try {
        // The price is kept by security code, not by account, so holdings of one security in two
        // accounts share it at the next reload. An empty price clears it.
        book_.set_todays_price(h.code, price);
        return true;
    } catch (const journal_error& error) {
        // Delayed like the warning for a bad price, since this runs while a box is handing over
        // its text.
        QTimer::singleShot(0, this, [this, reason = journal_error_text(error)] {
            show_warning(this, holdings_texts::caption(), holdings_texts::price_not_kept(reason));
        });
        return false;
    }
}

// Sale, exit table and transfer start here and so refuse a holding with a fault. A split starts
// from selected() and does not check for one.
const holding* holdings_window::selected_to_sell() {
    const holding* h = selected();
    if (!h) {
        show_information(this, holdings_texts::caption(), holdings_texts::nothing_selected());
        return nullptr;
    }
    if (h->fault != holding_fault::none) {
        show_warning(this, holdings_texts::caption(), holdings_texts::fault(*h));
        return nullptr;
    }
    return h;
}

void holdings_window::sell_selected() {
    const holding* h = selected_to_sell();
    if (!h) return;
    // A copy, because the sell window runs while this one stays open, and the pointer holds only
    // as long as the model's lines do.
    const holding chosen = *h;
    if (actions_.sell && actions_.sell(this, chosen)) reload();
}

// The sale of the whole holding by market order, as its row's figures are worked out, on the
// security's own steps.
void holdings_window::open_exit_table() {
    const holding* h = selected_to_sell();
    if (!h) return;
    const std::optional<sale_of_shares> sale = sale_of_whole_holding(ram_, *h, order_kind::market);
    if (!sale) {
        show_warning(this, holdings_texts::caption(), holdings_texts::beyond_range(*h));
        return;
    }
    const std::string code = h->code;
    // Without a callback from the owner the finer steps are off.
    const bool finer = actions_.steps.finer && actions_.steps.finer(code);
    run_exit_table_dialog(this, ram_, sale->position, sale->count, sale->flag, finer, 0,
                          [this, code](bool topix500) {
                              if (actions_.steps.keep) actions_.steps.keep(code, topix500);
                          });
}

void holdings_window::split_selected() {
    const holding* h = selected();
    if (!h) {
        show_information(this, holdings_texts::caption(), holdings_texts::nothing_selected());
        return;
    }
    const holding chosen = *h;
    const std::optional<std::vector<journal_row>> rows = rows_for_a_dialog(chosen.code);
    if (!rows) return;
    const std::optional<split_entry> entry = ask_split(this, chosen, *rows);
    // Cancelling the dialog, having no callback or a posting that fails all end here, before the
    // fraction's sale is posted and with the table left as it is.
    if (!entry || !actions_.post_split || !actions_.post_split(entry->split)) return;
    // The fraction's sale is a posting of its own after the split, and the cash passed is that
    // row's amount.
    if (entry->fraction_sale && actions_.post_cash_in)
        actions_.post_cash_in(*entry->fraction_sale, entry->fraction_sale->amount);
    reload();
}

// The security's rows, read when a split or a transfer of it is asked for: what the dialogs
// check it against. The holdings themselves need them not.
std::optional<std::vector<journal_row>>
holdings_window::rows_for_a_dialog(const std::string& code) {
    // No rows found is still a result, an empty list; nullopt means the read failed and the user
    // has been told, so callers just return.
    try {
        return book_.rows_of_codes({code});
    } catch (const journal_error& error) {
        show_warning(this, holdings_texts::caption(),
                     holdings_texts::rows_unreadable(journal_error_text(error)));
        return std::nullopt;
    }
}

void holdings_window::transfer_selected() {
    const holding* h = selected_to_sell();
    if (!h) return;
    const holding chosen = *h;
    const std::optional<std::vector<journal_row>> rows = rows_for_a_dialog(chosen.code);
    if (!rows) return;
    const std::optional<journal_row> transfer = ask_transfer(this, chosen, accounts_, *rows);
    // A cancelled dialog gives no row, and the table is reloaded only when the transfer was
    // posted.
    if (transfer && actions_.post_transfer && actions_.post_transfer(*transfer)) reload();
}

void run_holdings_dialog(QWidget* parent, const global_ram& ram, journal& book,
                         holdings_actions actions) {
    // The window lives on the stack and exec() returns when it is closed, so the journal, held by
    // reference, has to last only for this call.
    holdings_window window(parent, ram, book, std::move(actions));
    window.exec();
}

} // namespace torumea
