/*
 * Shows, for one year, each NISA limit with what is used and left of it, in a table that can only
 * be read. lines_of() turns the room into the four limit lines, and the constructor adds a fifth
 * for what is freed next year, then fits the table to its contents. Without a room the limits
 * still show, the used and left cells stay blank, and the note below says so.
 */
#include "ui/accounts/nisa_window.h"

#include "ui/texts/captions.h"
#include "ui/texts/journal_texts.h"
#include "ui/texts/nisa_texts.h"
#include "ui/toolkit/toolkit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace torumea {

namespace {

enum column : int { line, limit, used, left, column_count };
// The first four follow the order of the array from lines_of(), which is written to the table by
// index; freed comes after them and is filled separately.
enum row : int { growth_year, tsumitate_year, lifetime, growth_lifetime, freed, row_count };

// limit, used and left are also column numbers: l.limit is an amount, a bare limit is a column.
struct room_line {
    QString caption;
    std::int64_t limit, used, left;
};

std::array<room_line, 4> lines_of(std::chrono::year year, const nisa_room& room) {
    // Held at 0 or more, also because it is the upper bound of the clamp below, which must not
    // fall under the lower one. With limits of 100 in all and 60 for growth, and 90 and 20 used,
    // 10 is left in all; growth's own 40 is cut to 10.
    const std::int64_t lifetime_left =
        std::max<std::int64_t>(nisa_lifetime - room.lifetime_used, 0);
    // The 成長投資枠's own lifetime limit, within what the whole limit still leaves.
    const std::int64_t growth_lifetime_left = std::clamp<std::int64_t>(
        nisa_growth_lifetime - room.growth_lifetime_used, 0, lifetime_left);
    return {
        {{nisa_texts::growth_year(year), nisa_growth_per_year, room.growth_used, room.growth_left},
         {nisa_texts::tsumitate_year(year), nisa_tsumitate_per_year, room.tsumitate_used,
          room.tsumitate_left},
         {nisa_texts::lifetime(), nisa_lifetime, room.lifetime_used, lifetime_left},
         {nisa_texts::growth_lifetime(), nisa_growth_lifetime, room.growth_lifetime_used,
          growth_lifetime_left}}};
}

QTableWidgetItem* cell(const QString& text, bool caption) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignVCenter | (caption ? Qt::AlignLeft : Qt::AlignRight));
    return item;
}

} // namespace

nisa_window::nisa_window(QWidget* parent, std::chrono::year year,
                         const std::optional<nisa_room>& room, bool any_account)
    : QDialog(parent) {
    setObjectName(QStringLiteral("nisa_room"));
    setWindowTitle(nisa_texts::caption());

    view_ = new QTableWidget(row_count, column_count, this);
    set_up_table(view_, "nisa_view", {0, 0, 0, 0});
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setFocusPolicy(Qt::NoFocus);
    // No scroll bars are needed, as the table is later fixed to the exact size of its cells.
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QStringList headers;
    for (int c = 0; c < column_count; ++c) headers << nisa_texts::column(c);
    view_->setHorizontalHeaderLabels(headers);
    const QPalette palette = view_->palette();
    const auto put = [&](int r, int c, const QString& text) {
        QTableWidgetItem* item = cell(text, c == line);
        if (c == line) {
            item->setBackground(palette.button());
            item->setForeground(palette.buttonText());
        }
        view_->setItem(r, c, item);
    };
    // The empty room only stands in so that captions and limits can be built; its used and left
    // figures are not shown.
    const std::array<room_line, 4> lines = lines_of(year, room.value_or(nisa_room{}));
    for (int r = 0; r < static_cast<int>(lines.size()); ++r) {
        const room_line& l = lines[static_cast<std::size_t>(r)];
        put(r, line, l.caption);
        put(r, limit, wide_amount_text(l.limit));
        put(r, used, room ? wide_amount_text(l.used) : QString());
        put(r, left, room ? wide_amount_text(l.left) : QString());
    }
    // For 2025 the caption names 2026. The sum goes in the used column, and the other two stay
    // blank.
    put(freed, line, nisa_texts::freed(year + std::chrono::years{1}));
    put(freed, limit, QString());
    put(freed, used, room ? wide_amount_text(room->freed_next_year) : QString());
    put(freed, left, QString());
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view_->resizeColumnsToContents();
    // The figures' columns as wide as the widest figure an amount can be, and alike.
    const int figure_width =
        std::max({view_->columnWidth(limit), view_->columnWidth(used), view_->columnWidth(left),
                  view_->fontMetrics().horizontalAdvance(wide_amount_text(nisa_lifetime)) + 16});
    // The order matters: the columns are measured while they follow their contents, and set widths
    // hold only once the mode is Fixed. Measured at 80, 70 and 75 with the widest text at 90 + 16,
    // all three become 106; the caption column keeps its own width.
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = limit; c < column_count; ++c) view_->setColumnWidth(c, figure_width);
    // Comes after the last width change, since length() adds up the current columns; the note
    // below takes its greatest width from the result.
    view_->setFixedSize(view_->horizontalHeader()->length() + 2 * view_->frameWidth(),
                        view_->horizontalHeader()->sizeHint().height() +
                            view_->verticalHeader()->length() + 2 * view_->frameWidth());

    // A missing room is told first, whatever any_account says.
    auto* t_note = new QLabel(!room         ? nisa_texts::not_worked_out()
                              : any_account ? nisa_texts::note()
                                            : nisa_texts::no_account(),
                              this);
    t_note->setObjectName(QStringLiteral("t_nisa_note"));
    t_note->setWordWrap(true);
    t_note->setMaximumWidth(view_->width());
    QPushButton* k_close = make_layout_button(this, "k_close", captions::close());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(k_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    layout->addWidget(t_note);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(k_close, &QPushButton::clicked, this, [this] { accept(); });
    k_close->setFocus();
}

void run_nisa_dialog(QWidget* parent, std::chrono::year year, const std::optional<nisa_room>& room,
                     bool any_account) {
    nisa_window window(parent, year, room, any_account);
    window.exec();
}

} // namespace torumea
