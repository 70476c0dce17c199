#include "ui/journal/holdings_model.h"

#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"
#include "core/numbers/typed_numbers.h"
#include "core/tax/calculate.h"
#include "ui/texts/holdings_texts.h"
#include "ui/texts/journal_texts.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace torumea {

namespace {

bool is_figure(int column) {
    return column != holdings_model::code && column != holdings_model::name;
}

QString wide(std::optional<std::int64_t> value) {
    return value ? wide_amount_text(*value) : QString();
}

QString ratio_text(float ratio) {
    return QString::fromStdString(format_ratio_two_decimals(ratio));
}

} // namespace

holdings_model::holdings_model(const global_ram& ram, price_store store, price_refused refused,
                               QObject* parent)
    : QAbstractTableModel(parent), ram_(ram), store_(std::move(store)),
      refused_(std::move(refused)) {}

void holdings_model::set_holdings(std::vector<holding> holdings,
                                  std::vector<std::optional<std::int64_t>> prices) {
    beginResetModel();
    holdings_ = std::move(holdings);
    prices_ = std::move(prices);
    prices_.resize(holdings_.size());
    work_out();
    endResetModel();
}

const holding* holdings_model::holding_at(int row) const {
    if (row < 0 || row >= static_cast<int>(holdings_.size())) return nullptr;
    return &holdings_[static_cast<std::size_t>(row)];
}

holding_figures holdings_model::figures_of(std::size_t row) const {
    // A figure beyond the range of an amount stays blank rather than wrong.
    return figures_of_holding(ram_, holdings_[row], prices_[row]);
}

void holdings_model::work_out() {
    figures_.clear();
    for (std::size_t row = 0; row < holdings_.size(); ++row) figures_.push_back(figures_of(row));
    total_ = total_of(ram_, holdings_, prices_);
}

int holdings_model::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(holdings_.size()) + 1;
}

int holdings_model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_count;
}

QString holdings_model::cell_text(int row, int column) const {
    const holding* h = holding_at(row);
    const std::optional<holding_worth>& worth =
        h ? figures_[static_cast<std::size_t>(row)].worth : total_.worth;
    if (!h) {
        switch (column) {
        case code:
            return holdings_texts::total();
        case cost:
            return wide_amount_text(total_.cost);
        default:
            break;
        }
    } else {
        switch (column) {
        case code:
            return QString::fromStdString(h->code);
        case name:
            return QString::fromStdString(h->name);
        default:
            break;
        }
        if (h->fault != holding_fault::none)
            return column == shares ? holdings_texts::flagged() : QString();
        switch (column) {
        case shares:
            return wide_amount_text(h->shares);
        case unit_cost:
            return wide_amount_text(h->unit_cost);
        case cost:
            return wide_amount_text(h->cost);
        case todays_price:
            return wide(prices_[static_cast<std::size_t>(row)]);
        case break_even:
            return wide(figures_[static_cast<std::size_t>(row)].break_even);
        default:
            break;
        }
    }
    if (!worth) return {};
    switch (column) {
    case market_value:
        return wide_amount_text(worth->market_value);
    case proceeds:
        return wide_amount_text(worth->proceeds);
    case transfer_tax:
        return wide_amount_text(worth->transfer_tax);
    case net_profit:
        return wide_amount_text(worth->net_profit);
    case ratio:
        return ratio_text(worth->ratio);
    default:
        return {};
    }
}

QVariant holdings_model::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row(), column = index.column();
    const holding* h = holding_at(row);
    const bool flagged = h && h->fault != holding_fault::none;
    switch (role) {
    case Qt::DisplayRole:
        return cell_text(row, column);
    case Qt::EditRole:
        return cell_text(row, column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (is_figure(column) ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::ToolTipRole:
        if (flagged) return holdings_texts::fault(*h);
        if (h && column == break_even) {
            const holding_figures& f = figures_[static_cast<std::size_t>(row)];
            if (f.break_even)
                return holdings_texts::break_even_tip(wide_mul(h->unit_cost, h->shares), h->cost,
                                                      f.exact_cost_break_even);
        }
        return {};
    case Qt::ForegroundRole:
        if (flagged) return QBrush(QColor(0xb0, 0x00, 0x00));
        return {};
    case Qt::FontRole:
        if (!h) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant holdings_model::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::ToolTipRole) return holdings_texts::column_tip(section);
    if (role != Qt::DisplayRole) return {};
    return holdings_texts::column(section);
}

Qt::ItemFlags holdings_model::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const holding* h = holding_at(index.row());
    if (h && h->fault == holding_fault::none && index.column() == todays_price)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool holdings_model::setData(const QModelIndex& index, const QVariant& value, int role) {
    const holding* h = holding_at(index.row());
    if (role != Qt::EditRole || !h || index.column() != todays_price) return false;
    const QString text = value.toString().trimmed();
    std::optional<std::int64_t> price;
    if (!text.isEmpty()) {
        price = typed_whole(text.toStdString(), 1);
        if (!price) {
            if (refused_) refused_(text);
            emit dataChanged(index, index); // the box shows the price kept again
            return false;
        }
    }
    if (!store_(*h, price)) {
        emit dataChanged(index, index);
        return false;
    }
    prices_[static_cast<std::size_t>(index.row())] = price;
    work_out();
    emit dataChanged(this->index(index.row(), 0), this->index(rowCount() - 1, column_count - 1));
    return true;
}

} // namespace torumea
