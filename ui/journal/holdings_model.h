// The holdings window's rows: one per holding with today's price as an editable cell and what
// the holding is worth at it, and a total row at the end.
#pragma once

#include "core/record/global_ram.h"
#include "core/tax/holdings.h"
#include "core/trades/holding_sale.h"

#include <QAbstractTableModel>

#include <functional>
#include <optional>
#include <vector>

namespace torumea {

class holdings_model : public QAbstractTableModel {
public:
    enum column : int {
        code,
        name,
        shares,
        unit_cost,
        cost,
        todays_price, // editable
        market_value,
        proceeds,
        transfer_tax,
        net_profit,
        ratio,
        break_even,
        column_count
    };

    // A price typed for a holding: stores it and says whether it was; nullopt clears it.
    using price_store = std::function<bool(const holding&, std::optional<std::int64_t>)>;
    // A typed text that is not a price.
    using price_refused = std::function<void(const QString& text)>;

    holdings_model(const global_ram&, price_store, price_refused, QObject* parent = nullptr);

    // prices: today's price of each holding, in the same order.
    void set_holdings(std::vector<holding>, std::vector<std::optional<std::int64_t>> prices);
    const std::vector<holding>& holdings() const { return holdings_; }
    // The holding on a row; null for the total row.
    const holding* holding_at(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex&, int role) const override;
    QVariant headerData(int section, Qt::Orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex&) const override;
    bool setData(const QModelIndex&, const QVariant&, int role) override;

private:
    holding_figures figures_of(std::size_t row) const;
    void work_out();
    QString cell_text(int row, int column) const;

    const global_ram& ram_;
    price_store store_;
    price_refused refused_;
    std::vector<holding> holdings_;
    std::vector<std::optional<std::int64_t>> prices_;
    std::vector<holding_figures> figures_;
    holdings_total total_;
};

} // namespace torumea
