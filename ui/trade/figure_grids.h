// The result grids of the trade windows: cash_fig, buy_fig and sell_fig.
#pragma once

#include "core/trades/trade.h"
#include "ui/toolkit/toolkit.h"

#include <QString>

class QTableWidget;

namespace torumea {

enum class figure_grid { cash, buy, sell };

// The grid with its rows and fixed label column; the labels come with the set-up.
QTableWidget* make_figure_grid(QWidget* parent, figure_grid, twips_rect);

// Widths, alignments and labels; the cash grid's first value is the balance box's text as
// it reads, unconverted.
void set_up_cash_grid(QTableWidget*, const QString& money_text);
void set_up_buy_grid(QTableWidget*);
void set_up_sell_grid(QTableWidget*);
// The sell window also makes cell (0, 0) current, centred.
void set_first_cell_current(QTableWidget*);

void show_figures(QTableWidget* cash_fig, const cash_figures&);
void show_figures(QTableWidget* buy_fig, const buy_figures&);
void show_figures(QTableWidget* sell_fig, const sell_figures&);

} // namespace torumea
