// The year's realised gain by month (bars) with its running total (a line).
#pragma once

#include "core/tax/year_report.h"
#include "ui/toolkit/toolkit.h"

class QChartView;

namespace torumea {

QChartView* make_statement_chart(QWidget* parent, twips_rect);
void show_months(QChartView*, const year_sales&);

} // namespace torumea
