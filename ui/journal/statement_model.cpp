/*
 * Feeds a table view with a year's sales per security. show() turns the sales into ready-made rows
 * of text, and the other methods answer the view from those rows and the shared header list.
 */
#include "ui/journal/statement_model.h"

#include "ui/toolkit/toolkit.h"

#include <QFont>

namespace torumea {

namespace {

// The treatment, the code and the name are texts; the rest are figures.
constexpr int text_columns = 3;

} // namespace

// The reset calls must enclose the change, so that attached views drop their old indexes and read
// the new row count.
void statement_model::show(const year_sales& sales) {
    beginResetModel();
    rows_ = security_rows(sales);
    endResetModel();
}

int statement_model::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells in a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int statement_model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(security_headers().size());
}

QVariant statement_model::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const security_row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.cells.value(index.column());
    case Qt::TextAlignmentRole:
        // Columns 0 to 2 go left, the figures from column 3 on go right.
        return QVariant::fromValue(
            Qt::AlignVCenter | (index.column() < text_columns ? Qt::AlignLeft : Qt::AlignRight));
    case Qt::FontRole:
        if (row.total) return program_font(true);
        return {};
    default:
        return {};
    }
}

QVariant statement_model::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // value() gives an empty string for a section past the end.
    return security_headers().value(section);
}

} // namespace torumea
