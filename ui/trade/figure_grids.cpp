/*
 * Lays out the three result grids of the trade windows and writes worked-out figures into them.
 * design_of() holds the labels and widths of each kind; creating a grid and setting it up read the
 * same entry, so the number of rows follows the labels. Values are matched to labels by position
 * alone, so each show_figures() lists its figures in label order.
 */
#include "ui/trade/figure_grids.h"

#include "core/numbers/number_text.h"
#include "ui/toolkit/set_fig.h"

#include <QTableWidget>

#include <array>
#include <vector>

namespace torumea {

namespace {

constexpr int label_column = 0;
constexpr int value_column = 1;
constexpr int centred = 4;
constexpr int right_aligned = 7;

struct grid_design {
    const char* name;
    std::vector<QString> labels;
    int label_width, value_width; // twips
};

const grid_design& design_of(figure_grid kind) {
    // The enum's value is the index, so the entries must stay in the order cash, buy, sell:
    // figure_grid::buy is 1 and finds the second. The table is static, so the reference returned
    // stays valid between calls.
    static const std::array<grid_design, 3> designs{{
        {"cash_fig", {QStringLiteral("計算前"), QStringLiteral("計算後")}, 980, 1100},
        {"buy_fig",
         {QStringLiteral("約定代金"), QStringLiteral("単価x株数"), QStringLiteral("手数料"),
          QStringLiteral("消費税"), QStringLiteral("損益分岐点")},
         1200,
         1100},
        {"sell_fig",
         {QStringLiteral("約定代金"), QStringLiteral("単価x株数"), QStringLiteral("手数料"),
          QStringLiteral("消費税"), QStringLiteral("譲渡税"), QStringLiteral("損益"),
          QStringLiteral("損益率")},
         1200,
         1100},
    }};
    return designs[static_cast<std::size_t>(kind)];
}

void set_up(QTableWidget* grid, figure_grid kind) {
    const grid_design& design = design_of(kind);
    set_column_width(grid, label_column, design.label_width);
    set_column_width(grid, value_column, design.value_width);
    set_column_alignment(grid, label_column, centred);
    set_column_alignment(grid, value_column, right_aligned);
    for (std::size_t row = 0; row < design.labels.size(); ++row)
        set_cell_text(grid, static_cast<int>(row), label_column, design.labels[row]);
}

void show_values(QTableWidget* grid, const std::vector<QString>& values) {
    // The third value lands beside the third label. A list shorter than the labels would leave the
    // lower cells with their old text.
    for (std::size_t row = 0; row < values.size(); ++row)
        set_cell_text(grid, static_cast<int>(row), value_column, values[row]);
}

} // namespace

QTableWidget* make_figure_grid(QWidget* parent, figure_grid kind, twips_rect rect) {
    const grid_design& design = design_of(kind);
    return make_grid(parent, design.name, static_cast<int>(design.labels.size()), rect);
}

void set_up_cash_grid(QTableWidget* grid, const QString& money_text) {
    set_up(grid, figure_grid::cash);
    // Row 0 is the balance before the trade; show_figures() later replaces this text with the
    // formatted amount.
    set_cell_text(grid, 0, value_column, money_text);
}

void set_up_buy_grid(QTableWidget* grid) {
    set_up(grid, figure_grid::buy);
}

void set_up_sell_grid(QTableWidget* grid) {
    set_up(grid, figure_grid::sell);
}

void set_first_cell_current(QTableWidget* grid) {
    // The cell is made current first, since the alignment call names no cell and works on the
    // current one.
    make_first_cell_current(grid);
    set_current_cell_alignment(grid, centred);
}

void show_figures(QTableWidget* grid, const cash_figures& f) {
    show_values(grid, {amount_text(f.before), amount_text(f.after)});
}

void show_figures(QTableWidget* grid, const buy_figures& f) {
    show_values(grid, {amount_text(f.total), amount_text(f.amount), amount_text(f.commission),
                       amount_text(f.consumption_tax), amount_text(f.break_even)});
}

void show_figures(QTableWidget* grid, const sell_figures& f) {
    // Seven values for the seven labels of sell_fig, with the ratio last and formatted as a ratio,
    // not as an amount. A figure added here needs its label at the same position in design_of().
    show_values(grid, {amount_text(f.proceeds), amount_text(f.amount), amount_text(f.commission),
                       amount_text(f.consumption_tax), amount_text(f.transfer_tax),
                       amount_text(f.profit), QString::fromStdString(format_ratio(f.ratio))});
}

} // namespace torumea
