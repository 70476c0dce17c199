/*
 * Draws a year's net result by month as bars, with the running total as a line over them.
 * make_statement_chart() builds the empty view once, and show_months() can then be called on it
 * again for each year, replacing the series and axes of the previous call.
 */
#include "ui/journal/statement_chart.h"

#include "ui/texts/statement_texts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QLocale>
#include <QValueAxis>

#include <algorithm>

namespace torumea {

QChartView* make_statement_chart(QWidget* parent, twips_rect r) {
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(program_font());
    chart->setMargins(QMargins(4, 4, 4, 4));
    // The yen on the axis with thousands separators, as every figure of the windows has them,
    // whatever the user's locale.
    chart->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    // Without this the axis labels ignore the chart's locale.
    chart->setLocalizeNumbers(true);
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QStringLiteral("statement_chart"));
    view->setRenderHint(QPainter::Antialiasing);
    place(view, r);
    return view;
}

void show_months(QChartView* view, const year_sales& sales) {
    QChart* chart = view->chart();
    chart->removeAllSeries();
    // removeAllSeries() deletes the series itself, but removeAxis() hands the axis back to the
    // caller, so it is deleted here.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }

    auto* months = new QBarSet(chart_bars_caption());
    auto* running = new QLineSeries;
    running->setName(chart_line_caption());
    QStringList captions;
    // Starting both at 0 keeps the zero line in range: monthly values from 300 to 900 still give
    // an axis that begins at 0.
    double low = 0, high = 0;
    for (int m = 0; m < 12; ++m) {
        const double net = static_cast<double>(sales.monthly_net[static_cast<std::size_t>(m)]);
        const double total = static_cast<double>(sales.running_net[static_cast<std::size_t>(m)]);
        *months << net;
        // The category axis puts its first category at x = 0, so the line's points use the month
        // index from 0 while the captions count from 1.
        running->append(m, total);
        captions << month_caption(m + 1);
        low = std::min({low, net, total});
        high = std::max({high, net, total});
    }
    auto* bars = new QBarSeries;
    bars->append(months);
    chart->addSeries(bars);
    chart->addSeries(running);

    auto* x = new QBarCategoryAxis;
    x->append(captions);
    x->setLabelsFont(program_font());
    auto* y = new QValueAxis;
    // With twelve zero months both limits are 0, which is no usable range; the axis then runs from
    // 0 to 1.
    if (high <= low) high = low + 1;
    y->setRange(low, high);
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setLabelsFont(program_font());
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Bars and line share both axes and thus one scale. A series must be in the chart before an
    // axis can be attached to it.
    for (QAbstractSeries* series :
         {static_cast<QAbstractSeries*>(bars), static_cast<QAbstractSeries*>(running)}) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
}

} // namespace torumea
