/*
 * Answers a Qt view's requests for cells, fonts and captions from a list of finished exit rows.
 * set_rows swaps the whole list at once; data() then picks the row and leaves its wording to
 * cell_text. No price or tax is worked out here.
 */
#include "ui/trade/exit_table_model.h"

#include "core/numbers/number_text.h"
#include "ui/texts/exit_texts.h"
#include "ui/toolkit/toolkit.h"

#include <QFont>

namespace torumea {

namespace {

QString cell_text(const exit_row& row, int column) {
    using exit_texts::amount_text;
    switch (column) {
    case exit_table_model::price:
        return amount_text(row.price);
    case exit_table_model::proceeds:
        return amount_text(row.proceeds);
    case exit_table_model::fees:
        return amount_text(row.fees);
    case exit_table_model::transfer_tax:
        return amount_text(row.transfer_tax);
    case exit_table_model::net:
        return amount_text(row.net);
    case exit_table_model::ratio:
        return QString::fromStdString(format_ratio_two_decimals(row.ratio));
    case exit_table_model::mark:
        return row.wanted ? exit_texts::wanted_mark() : QString();
    }
    return {};
}

} // namespace

void exit_table_model::set_rows(std::vector<exit_row> rows) {
    // The reset pair makes attached views drop their old indexes and selection, since the new list
    // may differ in length. A row to be selected has to be selected afterwards.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int exit_table_model::rowCount(const QModelIndex& parent) const {
    // A valid parent would be a cell, and cells of a flat table have no children, hence 0.
    return parent.isValid() ? 0 : int(rows_.size());
}

int exit_table_model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_count;
}

QVariant exit_table_model::data(const QModelIndex& index, int role) const {
    // A row past the end gives an empty value instead of a read outside the vector.
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const exit_row& row = rows_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return cell_text(row, index.column());
    case Qt::TextAlignmentRole:
        return index.column() == mark ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                      : int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole:
        if (row.wanted) return program_font(true);
        // An empty value leaves the view its own font.
        return {};
    default:
        return {};
    }
}

QVariant exit_table_model::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return exit_texts::column_caption(section);
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

} // namespace torumea
