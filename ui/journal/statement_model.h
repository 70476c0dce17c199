// The year's sales per security as the statement window's table shows them.
#pragma once

#include "ui/texts/statement_texts.h"

#include <QAbstractTableModel>

#include <vector>

namespace torumea {

class statement_model : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void show(const year_sales&);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex&, int role) const override;
    QVariant headerData(int section, Qt::Orientation, int role) const override;

private:
    std::vector<security_row> rows_;
};

} // namespace torumea
