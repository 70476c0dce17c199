#include "ui/journal/holdings_window.h"

#include "core/market/exit_runs.h"
#include "ui/journal/holdings_model.h"
#include "ui/journal/split_dialog.h"
#include "ui/texts/captions.h"
#include "ui/texts/exit_texts.h"
#include "ui/texts/holdings_texts.h"
#include "ui/texts/journal_texts.h"
#include "ui/toolkit/toolkit.h"
#include "ui/trade/exit_table_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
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

namespace torumea {

namespace {

// Room below the last row, in rows, so a window with few holdings is not cramped.
constexpr int spare_rows = 3;

// Today's price boxes: a line edit per holding, named by its row so a test can type in it.
class price_delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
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
    view_->setItemDelegateForColumn(holdings_model::todays_price, new price_delegate(view_));
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setTabKeyNavigation(false);
    // Taller rows, for the price boxes open in them.
    view_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);

    QPushButton* k_sell_holding =
        make_layout_button(this, "k_sell_holding", holdings_texts::sell_button());
    QPushButton* k_table = make_layout_button(this, "k_table", exit_texts::table_caption());
    k_table->setToolTip(exit_texts::table_tip());
    QPushButton* k_split = make_layout_button(this, "k_split", holdings_texts::split_button());
    QPushButton* k_close = make_layout_button(this, "k_close", captions::close());
    first_button_ = k_sell_holding;
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(k_sell_holding);
    buttons->addWidget(k_table);
    buttons->addWidget(k_split);
    buttons->addStretch();
    buttons->addWidget(k_close);
    auto* layout = new QVBoxLayout(this);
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
    connect(k_close, &QPushButton::clicked, this, [this] { accept(); });
    reload();
}

holdings_window::~holdings_window() {
    hide();
}

void holdings_window::reload() {
    try {
        rows_ = book_.rows_without_ledgers();
    } catch (const journal_error& error) {
        rows_.clear();
        QTimer::singleShot(0, this, [this, reason = journal_error_text(error)] {
            show_warning(this, holdings_texts::caption(), holdings_texts::rows_unreadable(reason));
        });
    }
    std::vector<holding> holdings = work_out_holdings(rows_);
    std::map<std::string, std::optional<std::int64_t>> known;
    try {
        for (security_facts& facts : book_.securities()) known[facts.code] = facts.todays_price;
    } catch (const journal_error&) {
        // Without the kept prices the boxes start empty.
    }
    std::vector<std::optional<std::int64_t>> prices;
    for (const holding& h : holdings) {
        const auto found = known.find(h.code);
        prices.push_back(found == known.end() ? std::nullopt : found->second);
    }
    model_->set_holdings(std::move(holdings), std::move(prices));
    open_price_boxes();
    view_->resizeColumnsToContents();
    fit_to_contents();
}

void holdings_window::fit_to_contents() {
    const int frame = 2 * view_->frameWidth();
    const int width = view_->horizontalHeader()->length() + frame +
                      view_->verticalScrollBar()->sizeHint().width();
    const int height =
        view_->horizontalHeader()->height() + frame +
        view_->verticalHeader()->defaultSectionSize() * (model_->rowCount() + spare_rows);
    view_->setMinimumSize(width, std::min(height, view_->verticalHeader()->defaultSectionSize() *
                                                      (1 + spare_rows + 8)));
    QSize wanted = sizeHint();
    // Room for the window manager's frame, which is not known before the window is shown.
    const QSize frame_room(twips_to_px(480), twips_to_px(960));
    if (const QScreen* screen = this->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() - frame_room);
    resize(wanted);
}

void holdings_window::open_price_boxes() {
    // The view, its price boxes down the holdings, then the buttons.
    std::vector<QWidget*> order{view_};
    for (int row = 0; row < static_cast<int>(model_->holdings().size()); ++row) {
        const QModelIndex index = model_->index(row, holdings_model::todays_price);
        if (!(model_->flags(index) & Qt::ItemIsEditable)) continue;
        view_->openPersistentEditor(index);
        if (QWidget* box = view_->indexWidget(index)) order.push_back(box);
    }
    order.push_back(first_button_);
    set_focus_order(order);
}

const holding* holdings_window::selected() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? model_->holding_at(current.row()) : nullptr;
}

bool holdings_window::store_price(const holding& h, std::optional<std::int64_t> price) {
    try {
        book_.set_todays_price(h.code, price);
        return true;
    } catch (const journal_error& error) {
        QTimer::singleShot(0, this, [this, reason = journal_error_text(error)] {
            show_warning(this, holdings_texts::caption(), holdings_texts::price_not_kept(reason));
        });
        return false;
    }
}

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
    const std::optional<split_entry> entry = ask_split(this, chosen, rows_);
    if (!entry || !actions_.post_split || !actions_.post_split(entry->split)) return;
    if (entry->fraction_sale && actions_.post_cash_in)
        actions_.post_cash_in(*entry->fraction_sale, entry->fraction_sale->amount);
    reload();
}

void run_holdings_dialog(QWidget* parent, const global_ram& ram, journal& book,
                         holdings_actions actions) {
    holdings_window window(parent, ram, book, std::move(actions));
    window.exec();
}

} // namespace torumea
