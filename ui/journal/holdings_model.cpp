/*
 * Shows holdings with the figures that follow from a price typed for the day, and total rows among
 * them. lines_ is the input; work_out derives from it figures_, with one entry for each line, and
 * rows_, the lines and totals in the order shown, so it has to run after each change to lines_.
 * Cells are read through rows_, where a row leads either to a line or to a total of its own. A
 * typed price goes through setData to the store first, and enters lines_ only once the store has
 * taken it.
 */
#include "ui/journal/holdings_model.h"

#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"
#include "core/numbers/typed_numbers.h"
#include "core/platform/today.h"
#include "ui/texts/holdings_texts.h"
#include "ui/texts/journal_texts.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace torumea {

namespace {

// Lists the text columns, so a column added later is right-aligned unless it is named here.
bool is_figure(int column) {
    return column != holdings_model::code && column != holdings_model::name &&
           column != holdings_model::account && column != holdings_model::price_date;
}

QString wide(std::optional<std::int64_t> value) {
    return value ? wide_amount_text(*value) : QString();
}

QString ratio_text(float ratio) {
    return QString::fromStdString(format_ratio_two_decimals(ratio));
}

} // namespace

// The record is kept by reference and has to outlive the model. Figures are worked out from it in
// work_out, so a later change to it does not show by itself.
holdings_model::holdings_model(const global_ram& ram, price_store store, price_refused refused,
                               QObject* parent)
    : QAbstractTableModel(parent), ram_(ram), store_(std::move(store)),
      refused_(std::move(refused)) {}

// Lines of one account have to stand next to each other, because work_out ends a group wherever
// the account text changes. account_totals_ is set before work_out, which reads it.
void holdings_model::set_holdings(std::vector<holding_line> lines, bool account_totals) {
    beginResetModel();
    lines_ = std::move(lines);
    account_totals_ = account_totals;
    work_out();
    endResetModel();
}

const holding_line* holdings_model::line_at(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
    const view_row& r = rows_[static_cast<std::size_t>(row)];
    // A total row has no line and gives null, which the other methods use to tell the two kinds of
    // row apart. The pointer is good until set_holdings replaces the lines.
    return r.line ? &lines_[*r.line] : nullptr;
}

const holding* holdings_model::holding_at(int row) const {
    const holding_line* line = line_at(row);
    return line ? &line->held : nullptr;
}

// The lines of one account, or of none, by core's rule for the account's kind.
holdings_total holdings_model::total_of_lines(std::size_t first, std::size_t last) const {
    // Covers the lines from first up to but not including last. held and prices run side by side,
    // index for index, so a line without a price still adds an empty one.
    std::vector<holding> held;
    std::vector<std::optional<std::int64_t>> prices;
    std::vector<torumea::account> kinds;
    for (std::size_t i = first; i < last; ++i) {
        held.push_back(lines_[i].held);
        prices.push_back(lines_[i].price);
        if (lines_[i].kind) {
            torumea::account a;
            a.id = lines_[i].held.account;
            a.kind = *lines_[i].kind;
            kinds.push_back(std::move(a));
        }
    }
    const std::vector<account_total> totals = totals_by_account(ram_, held, prices, kinds);
    if (totals.empty()) return {};
    // A single account's total is passed on as it is. Several are added up from their finished
    // totals, so nothing is worked out anew on the lines pooled together.
    if (totals.size() == 1) return totals.front().total;
    std::vector<holdings_total> each;
    for (const account_total& t : totals) each.push_back(t.total);
    return sum_of(each);
}

// cost takes in each total it adds, priced or not, while priced_cost and the worth come only from
// totals that have a worth. The ratio is therefore taken on priced_cost: with one account at a
// cost of 100000 and a net profit of 5000, and another at 50000 without prices, the cost is 150000
// and the ratio 5000 / 100000 * 100 = 5.
holdings_total holdings_model::sum_of(const std::vector<holdings_total>& totals) {
    holdings_total sum;
    holding_worth worth{};
    bool priced = false;
    try {
        for (const holdings_total& t : totals) {
            sum.cost = wide_add(sum.cost, t.cost);
            if (!t.worth) {
                // Prices typed whose worth could not be worked out: no total of all either.
                if (t.priced_cost > 0) return sum;
                continue;
            }
            priced = true;
            sum.priced_cost = wide_add(sum.priced_cost, t.priced_cost);
            worth.market_value = wide_add(worth.market_value, t.worth->market_value);
            worth.proceeds = wide_add(worth.proceeds, t.worth->proceeds);
            worth.transfer_tax = wide_add(worth.transfer_tax, t.worth->transfer_tax);
            worth.net_profit = wide_add(worth.net_profit, t.worth->net_profit);
        }
        // With nothing priced there is no cost to divide by, so the worth stays empty and its
        // cells blank.
        if (!priced) return sum;
        worth.ratio = static_cast<float>(checked_divide(static_cast<double>(worth.net_profit),
                                                        static_cast<double>(sum.priced_cost)) *
                                         100.0);
        sum.worth = worth;
    } catch (const calc_error&) {
        // A calc_error drops the worth as a whole, so that no half-added figure is shown.
        sum.worth.reset();
    }
    return sum;
}

void holdings_model::work_out() {
    // A figure beyond the range of an amount stays blank rather than wrong.
    figures_.clear();
    // Kept index for index with lines_, so a row's line number finds its figures too.
    for (const holding_line& line : lines_)
        figures_.push_back(figures_of_holding(ram_, line.held, line.price, line.kind));
    rows_.clear();
    std::vector<holdings_total> accounts;
    std::size_t first = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        rows_.push_back({i, 0, 0, {}});
        const bool group_ends =
            i + 1 == lines_.size() || lines_[i + 1].account != lines_[i].account;
        if (account_totals_ && group_ends) {
            accounts.push_back(total_of_lines(first, i + 1));
            rows_.push_back({std::nullopt, first, i + 1, accounts.back()});
            first = i + 1;
        }
    }
    // Added even when there are no lines, so the view then has this one row.
    rows_.push_back({std::nullopt, 0, lines_.size(),
                     account_totals_ ? sum_of(accounts) : total_of_lines(0, lines_.size())});
}

int holdings_model::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int holdings_model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_count;
}

QString holdings_model::cell_text(int row, int column) const {
    const view_row& at = rows_[static_cast<std::size_t>(row)];
    const holding* h = holding_at(row);
    const std::optional<holding_worth>& worth = h ? figures_[*at.line].worth : at.total.worth;
    // A sole account's total spans the same lines as the total of all, so the span alone cannot
    // tell them apart. With two lines in one account, row 2 is the account's total and row 3,
    // being the last, the total of all.
    if (!h) {
        // The total of all spans every line; an account's, that account's lines.
        const bool of_all =
            at.first == 0 && at.last == lines_.size() && row + 1 == static_cast<int>(rows_.size());
        switch (column) {
        case code:
            return of_all ? holdings_texts::total() : holdings_texts::account_total();
        case account:
            return of_all || at.first >= lines_.size() ? QString() : lines_[at.first].account;
        case cost:
            return wide_amount_text(at.total.cost);
        default:
            break;
        }
    } else {
        const holding_line& line = lines_[*at.line];
        switch (column) {
        case code:
            return QString::fromStdString(h->code);
        case name:
            return QString::fromStdString(h->name);
        case account:
            // Marked so the user knows to move it to a taxable account.
            return line.period_ended ? QStringLiteral("%1（%2）")
                                           .arg(line.account, holdings_texts::period_ended())
                                     : line.account;
        default:
            break;
        }
        // A flagged holding still shows its code, name and account, handled above; its figures
        // stay blank, with the flag in the shares column.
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
            return wide(line.price);
        case price_date:
            return line.price && line.price_date ? date_text(*line.price_date) : QString();
        case break_even:
            return wide(figures_[*at.line].break_even);
        default:
            break;
        }
    }
    // From here on lines and totals share the same cells. Without a worth they are blank.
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
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int row = index.row(), column = index.column();
    const holding* h = holding_at(row);
    const bool flagged = h && h->fault != holding_fault::none;
    switch (role) {
    case Qt::DisplayRole:
        return cell_text(row, column);
    // The editor opens with the text the cell shows, so setData can get that same text back
    // unchanged.
    case Qt::EditRole:
        return cell_text(row, column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (is_figure(column) ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::ToolTipRole:
        // Comes first, so the fault is told on whichever column of the row the pointer rests.
        if (flagged) return holdings_texts::fault(*h);
        if (const holding_line* line = line_at(row);
            line && line->period_ended && column == account)
            return holdings_texts::period_ended_tip(*line->period_ended);
        if (h && column == break_even) {
            const holding_figures& f = figures_[*rows_[static_cast<std::size_t>(row)].line];
            // Sets unit cost times shares beside the cost held, which need not be equal: 334 * 3
            // is 1002, where the cost may be 1000.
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
    // Total rows and flagged holdings get no editor. For the flagged ones this is the only check,
    // as setData does not look at the fault.
    if (h && h->fault == holding_fault::none && index.column() == todays_price)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool holdings_model::setData(const QModelIndex& index, const QVariant& value, int role) {
    const holding* h = holding_at(index.row());
    if (role != Qt::EditRole || !h || index.column() != todays_price) return false;
    const QString text = value.toString().trimmed();
    std::optional<std::int64_t> price;
    // Empty text is not an error: price stays empty and goes to the store that way, which clears
    // the one typed before.
    if (!text.isEmpty()) {
        price = typed_whole(text.toStdString(), 1);
        if (!price) {
            if (refused_) refused_(text);
            emit dataChanged(index, index); // the box shows the price kept again
            return false;
        }
    }
    // The store is asked before any line changes, so a price it turns down leaves the lines and
    // figures as they were.
    if (!store_(*h, price)) {
        emit dataChanged(index, index);
        return false;
    }
    // The price is the security's: every account's holding of it takes it.
    const std::string code = h->code;
    // With the same code held in two accounts, a price typed on one line is set on both. Clearing
    // the price clears its date as well.
    for (holding_line& line : lines_)
        if (line.held.code == code) {
            line.price = price;
            line.price_date = price ? std::optional(today()) : std::nullopt;
        }
    work_out();
    // A price changes no account, so the rows keep their number and order and no reset is needed.
    // The whole table is announced because the totals and the other lines of the security change
    // too.
    emit dataChanged(this->index(index.row(), 0), this->index(rowCount() - 1, column_count - 1));
    return true;
}

} // namespace torumea
