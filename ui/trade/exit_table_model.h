// The exit table's rows for a view: one price a row, highest first, figures right-aligned and
// formatted as the grids show them, the wanted row in bold with its mark.
#pragma once

#include "core/market/exit_table.h"

#include <QAbstractTableModel>

#include <vector>

namespace torumea {

class exit_table_model : public QAbstractTableModel {
public:
    enum column { price, proceeds, fees, transfer_tax, net, ratio, mark, column_count };

    using QAbstractTableModel::QAbstractTableModel;

    void set_rows(std::vector<exit_row>);
    const std::vector<exit_row>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex&, int role) const override;
    QVariant headerData(int section, Qt::Orientation, int role) const override;

private:
    std::vector<exit_row> rows_;
};

} // namespace torumea
