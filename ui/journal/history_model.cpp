/*
 * Turns journal entries into table cells and CSV fields through one column table, so the window
 * and the saved file have the same columns in the same order. The model starts empty: set_filter
 * clears it, and fetchMore appends one page at a time, handing the journal the last seq held as
 * the place to go on from. data and entry_at read only what has been fetched, while history_csv
 * goes through the journal itself and so does not depend on how far the view has scrolled.
 */
#include "ui/journal/history_model.h"

#include "core/numbers/csv.h"
#include "ui/texts/captions.h"
#include "ui/texts/journal_texts.h"

#include <QDateTime>
#include <QPalette>

#include <optional>

namespace torumea {

namespace {

QString date_text(const std::optional<std::chrono::year_month_day>& date) {
    // Zeros pad the month and day, so 5 March 2024 reads 2024/03/05; a row without the date gets
    // an empty cell.
    if (!date) return {};
    return QStringLiteral("%1/%2/%3")
        .arg(static_cast<int>(date->year()), 4, 10, QLatin1Char('0'))
        .arg(static_cast<unsigned>(date->month()), 2, 10, QLatin1Char('0'))
        .arg(static_cast<unsigned>(date->day()), 2, 10, QLatin1Char('0'));
}

// A figure: with separators in the window, a plain integer in the CSV file; blank where the
// row has none.
QString figure(std::optional<std::int64_t> value, bool plain) {
    if (!value) return {};
    return plain ? QString::number(*value) : wide_amount_text(*value);
}

bool is_dividend(const history_entry& h) {
    return h.row.kind == journal_kind::dividend;
}

// A dividend's per share is kept in hundredths of a yen.
QString per_share_text(std::int64_t hundredths, bool plain) {
    // 1205 hundredths splits into 12 and 5, and the padding to two digits makes that 12.05 rather
    // than 12.5.
    const QString yen = figure(hundredths / 100, plain);
    return QStringLiteral("%1.%2").arg(yen).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// Keeps a zero apart from a figure the row does not have: a present 0 still reaches figure as a
// value, and only an absent one becomes a blank cell.
std::optional<std::int64_t> when(bool present, std::int64_t value) {
    return present ? std::optional(value) : std::nullopt;
}

// An undo, redo or reversal row: a record of a change, counting for nothing itself.
bool is_record_of_change(const history_entry& h) {
    // An undo row that has itself been undone is left out here, so that the kind column still adds
    // its mark to it.
    return (undoes_a_row(h.row.kind) && !h.undone) || reverses_a_row(h.row.kind);
}

// What took the row back, or what kind of record of a change it is; empty for a row in effect.
QString taken_back_mark(const history_entry& h) {
    // The order of the tests decides the mark. An undo row that was undone has to be caught here
    // first, or it would go on to be marked as a plain record of an undo.
    if (h.undone)
        return undoes_a_row(h.row.kind) ? QStringLiteral("やり直し済") : QStringLiteral("取消済");
    if (h.taken_back == history_entry::corrected) return QStringLiteral("訂正済");
    if (h.taken_back == history_entry::deleted) return QStringLiteral("削除済");
    if (undoes_a_row(h.row.kind))
        return h.redo ? QStringLiteral("やり直しの記録") : QStringLiteral("取消の記録");
    if (reverses_a_row(h.row.kind)) return QStringLiteral("打消しの記録");
    return {};
}

// One column for both the window and the CSV file. cell is a plain function pointer, so the
// lambdas in the table cannot capture anything; what they need comes from the entry and from
// plain, which is true for the file.
struct history_column {
    QString caption;
    bool figure; // right-aligned
    QString (*cell)(const history_entry&, bool plain);
};

const std::vector<history_column>& columns() {
    using e = const history_entry&;
    // Built on the first call and kept, since it is asked for again with every cell. The position
    // in this list is the model's column number and also the field's place in a CSV line, so
    // moving an entry changes both.
    static const std::vector<history_column> all{
        {QStringLiteral("番号"), true, [](e h, bool) { return QString::number(h.row.seq); }},
        {QStringLiteral("種類"), false,
         [](e h, bool) {
             QString text = kind_text(h.row.kind);
             if (h.row.kind == journal_kind::split)
                 text += QStringLiteral(" %1→%2").arg(h.row.split_from).arg(h.row.split_to);
             // Replaces the text built so far instead of adding to it, so it has to come before
             // the row numbers and the mark are appended.
             if (h.redo) text = redo_kind_text();
             if (undoes_a_row(h.row.kind)) text += QStringLiteral("（%1番）").arg(h.row.undoes);
             if (reverses_a_row(h.row.kind)) text += QStringLiteral("（%1番）").arg(h.row.reverses);
             // The mark is added to postings that were taken back. Records of a change still in
             // effect go without it here, and show it in the next column only.
             const QString mark = taken_back_mark(h);
             if (!mark.isEmpty() && !is_record_of_change(h))
                 text += QStringLiteral("（%1）").arg(mark);
             return text;
         }},
        // Said in a column of its own, so a spreadsheet can leave out what counts for nothing.
        {QStringLiteral("取消"), false, [](e h, bool) { return taken_back_mark(h); }},
        {QStringLiteral("約定日"), false, [](e h, bool) { return date_text(h.row.trade_date); }},
        {QStringLiteral("受渡日"), false, [](e h, bool) { return date_text(h.row.settle_date); }},
        {QStringLiteral("銘柄コード"), false,
         [](e h, bool) { return QString::fromStdString(h.row.code); }},
        {QStringLiteral("銘柄名"), false,
         [](e h, bool) { return QString::fromStdString(h.row.name); }},
        {QStringLiteral("注文"), false,
         [](e h, bool) {
             if (!is_trade(h.row.kind)) return QString();
             return order_of(h.row) == order_kind::limit ? captions::limit() : captions::market();
         }},
        {captions::share_count(), true,
         [](e h, bool plain) {
             return figure(when(is_trade(h.row.kind) || is_dividend(h), h.row.shares), plain);
         }},
        {captions::unit_price(), true,
         [](e h, bool plain) {
             // unit_price has two scales: hundredths for a dividend, a whole figure for a trade.
             // 1250 is 12.50 for the one and 1250 for the other, so dividends have to be picked
             // out first.
             if (is_dividend(h)) return per_share_text(h.row.unit_price, plain);
             return figure(when(is_trade(h.row.kind), h.row.unit_price), plain);
         }},
        {QStringLiteral("約定代金・金額"), true,
         [](e h, bool plain) {
             return figure(when(is_trade(h.row.kind) || moves_cash(h.row.kind) || is_dividend(h),
                                h.row.amount),
                           plain);
         }},
        {QStringLiteral("手数料"), true,
         [](e h, bool plain) {
             return figure(when(is_trade(h.row.kind), h.row.commission), plain);
         }},
        {QStringLiteral("消費税"), true,
         [](e h, bool plain) {
             return figure(when(is_trade(h.row.kind), h.row.consumption_tax), plain);
         }},
        {QStringLiteral("譲渡税"), true,
         [](e h, bool plain) {
             // A dividend keeps its withholding in this same field, shown in a column near the
             // end, so this column is limited to sales.
             return figure(when(h.row.kind == journal_kind::sell, h.row.transfer_tax), plain);
         }},
        {QStringLiteral("取得費"), true,
         [](e h, bool plain) {
             return figure(when(h.row.kind == journal_kind::sell, h.row.position_cost), plain);
         }},
        // After the transfer tax, withheld or owed, in either mode.
        {QStringLiteral("損益（税引後）"), true,
         [](e h, bool plain) {
             // With tax_sw set the tax still has to come off: a profit of 1000 with a tax of 203
             // shows 797. With it clear, profit is shown as it stands.
             const std::int64_t net =
                 h.row.tax_sw ? h.row.profit - h.row.transfer_tax : h.row.profit;
             return figure(when(h.row.kind == journal_kind::sell, net), plain);
         }},
        {QStringLiteral("残高（前）"), true,
         [](e h, bool plain) { return figure(h.row.cash_before, plain); }},
        {QStringLiteral("残高（後）"), true,
         [](e h, bool plain) { return figure(h.row.cash_after, plain); }},
        {QStringLiteral("通算譲渡税"), true,
         [](e h, bool plain) { return figure(h.row.total_tax_after, plain); }},
        {QStringLiteral("譲渡税の扱い"), false,
         [](e h, bool) {
             return withheld(h.row) ? QStringLiteral("源泉徴収") : QStringLiteral("確定申告");
         }},
        {QStringLiteral("記入日時"), false,
         [](e h, bool) {
             // Seconds since the epoch, shown in the local time of the machine, so the same
             // journal gives other texts under another time zone.
             return QDateTime::fromSecsSinceEpoch(h.row.written_at)
                 .toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
         }},
        // A dividend's withholding, as its notice states it.
        {QStringLiteral("配当の源泉所得税"), true,
         [](e h, bool plain) { return figure(when(is_dividend(h), h.row.transfer_tax), plain); }},
        {QStringLiteral("配当の源泉住民税"), true,
         [](e h, bool plain) { return figure(when(is_dividend(h), h.row.local_tax), plain); }},
    };
    return all;
}

} // namespace

// Reads nothing yet. The journal is kept by reference and has to outlive the model.
history_model::history_model(const journal& book, QObject* parent)
    : QAbstractTableModel(parent), book_(book) {}

void history_model::set_filter(journal_filter filter) {
    // A full reset, since no row of the old filter need remain under the new one. complete_ has to
    // be cleared with the rows, or fetchMore would refuse to read for the new filter.
    beginResetModel();
    filter_ = std::move(filter);
    entries_.clear();
    complete_ = false;
    endResetModel();
}

int history_model::rowCount(const QModelIndex& parent) const {
    // Counts the rows fetched so far, not those in the journal. A table's cells have no children,
    // hence 0 under a valid parent.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int history_model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns().size());
}

QVariant history_model::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const history_column& column = columns()[static_cast<std::size_t>(index.column())];
    const history_entry& entry = entries_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return column.cell(entry, false);
    case Qt::TextAlignmentRole:
        return column.figure ? int(Qt::AlignRight | Qt::AlignVCenter)
                             : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // Rows undone, corrected or deleted, and the records of those changes, count for
        // nothing: shown greyed.
        if (entry.undone || entry.taken_back != history_entry::none ||
            undoes_a_row(entry.row.kind) || reverses_a_row(entry.row.kind))
            return QPalette().brush(QPalette::Disabled, QPalette::Text);
        return {};
    default:
        return {};
    }
}

QVariant history_model::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return columns()[static_cast<std::size_t>(section)].caption;
    return {};
}

// The pointer leads into entries_, which grows and is cleared, so it holds only until the next
// fetchMore or set_filter. A caller that needs the row for longer copies it.
const history_entry* history_model::entry_at(int row) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    return &entries_[static_cast<std::size_t>(row)];
}

bool history_model::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !complete_;
}

void history_model::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    // Pages are joined by the seq of the last row held, none for the first page, rather than by a
    // count of rows.
    const std::optional<std::int64_t> below =
        entries_.empty() ? std::nullopt : std::optional(entries_.back().row.seq);
    std::vector<history_entry> page;
    try {
        page = book_.page(filter_, below, page_size);
    } catch (const journal_error& error) {
        // Shown as far as it could be read, and said.
        complete_ = true;
        // complete_ is set before anyone is told, so a view that asks again does not run into the
        // same failure over and over. The rows fetched earlier stay.
        if (read_failed_) read_failed_(error);
        return;
    }
    // A short page is the last one: 450 rows come as 200, 200 and 50. With exactly 400, the second
    // page is full, so a third, empty one is read to find the end.
    complete_ = page.size() < static_cast<std::size_t>(page_size);
    if (page.empty()) return;
    const int first = rowCount();
    // The range includes its last row: with 200 held and 50 fetched it is 200 to 249. An empty
    // page would put the last before the first, which is why it returned above.
    beginInsertRows({}, first, first + static_cast<int>(page.size()) - 1);
    for (history_entry& entry : page) entries_.push_back(std::move(entry));
    endInsertRows();
}

// Builds the whole text in memory. A journal_error on the way passes to the caller, who then gets
// no part of the file.
QByteArray history_csv(const journal& book, const journal_filter& filter) {
    std::string text(csv_byte_order_mark);
    std::vector<std::string> fields;
    for (const history_column& column : columns()) fields.push_back(column.caption.toStdString());
    text += csv_line(fields);
    book.each(filter, [&](const history_entry& entry) {
        fields.clear();
        for (const history_column& column : columns())
            fields.push_back(column.cell(entry, true).toStdString());
        text += csv_line(fields);
    });
    return QByteArray::fromStdString(text);
}

} // namespace torumea
