// The holdings window's rows: one per holding with today's price as an editable cell, the day
// it was typed and what the holding is worth at it, and a total row at the end; with accounts,
// the holdings of each account followed by the account's total.
#pragma once

#include "core/record/global_ram.h"
#include "core/tax/holdings.h"
#include "core/trades/holding_sale.h"

#include <QAbstractTableModel>
#include <QString>

#include <chrono>

#include <functional>
#include <optional>
#include <vector>

namespace torumea {

// A holding as the window shows it.
struct holding_line {
    holding held;
    std::optional<std::int64_t> price;                     // today's price, as kept
    std::optional<std::chrono::year_month_day> price_date; // the day it was typed
    QString account;                                       // the account's name; empty: none
    // The account's id is held.account; its kind decides the tax (a NISA sale pays none). None:
    // in no account.
    std::optional<account_kind> kind;
    // An old NISA holding whose period has ended: the period's last year, shown in its row.
    std::optional<int> period_ended;
};

class holdings_model : public QAbstractTableModel {
public:
    enum column : int {
        code,
        name,
        account,
        shares,
        unit_cost,
        cost,
        todays_price, // editable
        price_date,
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

    // account_totals: lines of one account follow each other, and each account's lines are
    // followed by their total before the total of all.
    void set_holdings(std::vector<holding_line>, bool account_totals = false);
    const std::vector<holding_line>& lines() const { return lines_; }
    // The holding on a row; null for a total row.
    const holding* holding_at(int row) const;
    const holding_line* line_at(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex&, int role) const override;
    QVariant headerData(int section, Qt::Orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex&) const override;
    bool setData(const QModelIndex&, const QVariant&, int role) override;

private:
    // A row of the view: a line, or the total of the lines from first to last (exclusive).
    struct view_row {
        std::optional<std::size_t> line;
        std::size_t first = 0, last = 0;
        holdings_total total;
    };
    void work_out();
    holdings_total total_of_lines(std::size_t first, std::size_t last) const;
    // The total of all as the sum of the accounts' totals, each taxed on its own.
    static holdings_total sum_of(const std::vector<holdings_total>&);
    QString cell_text(int row, int column) const;

    const global_ram& ram_;
    price_store store_;
    price_refused refused_;
    std::vector<holding_line> lines_;
    bool account_totals_ = false;
    std::vector<holding_figures> figures_;
    std::vector<view_row> rows_;
};

} // namespace torumea
