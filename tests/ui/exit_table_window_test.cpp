// The exit table window, driven through its controls: the table around a chosen price, the
// finer steps switched and kept by the owner, and what it says when nothing can be shown.
#include "tests/ui/ui_test_support.h"

#include "tests/core/todays_rates.h"

#include "core/tax/calculate.h"
#include "core/trades/trade.h"
#include "ui/trade/exit_table_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>

#include <optional>
#include <vector>

using namespace torumea;
using namespace torumea::testing;

namespace {

// 200 shares bought at 3,500 for 701,540; a net of 50,000 first at 3,830.
sale_of_shares worked_sale(const global_ram& ram) {
    // The cost is worked out from the rates passed in: 3,500 × 200 = 700,000 and 1,540 of
    // commission make the 701,540.
    return {eval_buy(ram, 3500, 200, market_order), 200, market_order};
}

// The displayed text from top to bottom, so an index in the list is the row number in the table.
QStringList column_of(QWidget* window, int column) {
    QAbstractItemModel* model = find<QTableView>(window, "exit_view")->model();
    QStringList cells;
    for (int row = 0; row < model->rowCount(); ++row)
        cells << model->index(row, column).data().toString();
    return cells;
}

// Only column 0 is asked for its font. A row whose model gives none yields a default QFont, so it
// is not counted unless that font is itself bold.
std::vector<int> bold_rows(QWidget* window) {
    QAbstractItemModel* model = find<QTableView>(window, "exit_view")->model();
    std::vector<int> rows;
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data(Qt::FontRole).value<QFont>().bold()) rows.push_back(row);
    return rows;
}

// The box already holds a price, so it is emptied before typing. The text only goes into the box
// here; the tests press k_show to apply it.
void type_start(QWidget* window, const QString& text) {
    auto* box = find<QLineEdit>(window, "l_start");
    activate(box);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// If the click opens a modal box, this does not return until the box is closed, so the answer has
// to be arranged beforehand.
void click(QWidget* window, const char* name) {
    QTest::mouseClick(find<QAbstractButton>(window, name), Qt::LeftButton);
    settle();
}

} // namespace

// Every test builds its own rates and its own window, so none depends on what another left behind.
// The rates are declared before the window and therefore outlive it.
class exit_table_window_test : public QObject {
    Q_OBJECT

private slots:
    void init() { watchdog::start(); }
    // QtTest runs this after each test function, so anything the watchdog reports fails the test
    // that has just run.
    void cleanup() { QVERIFY2(watchdog::check().isEmpty(), qPrintable(watchdog::check())); }

    void opens_on_the_price_for_the_wanted_net() {
        const global_ram ram = todays_rates();
        exit_table_window window(nullptr, ram, worked_sale(ram), 50000, false);
        window.show();
        settle();
        QCOMPARE(window.objectName(), QStringLiteral("exit_table"));
        QCOMPARE(window.windowTitle(), QStringLiteral("価格表"));
        QCOMPARE(find<QLabel>(&window, "t_wanted")->text(),
                 QStringLiteral("目標利益 50,000 円に届く最も低い売値は 3,830 円です。"));
        QCOMPARE(find<QLineEdit>(&window, "l_start")->text(), QStringLiteral("3830"));
        const QStringList prices = column_of(&window, 0);
        // Ten rows above the centre, the centre at index 10 and ten below, highest price first:
        // 3,830 + 10 × 5 = 3,880 at the top.
        QCOMPARE(prices.size(), 21);
        QCOMPARE(prices.front(), QStringLiteral("3,880"));
        QCOMPARE(prices[10], QStringLiteral("3,830"));
        QCOMPARE(prices.back(), QStringLiteral("3,780"));
        QCOMPARE(bold_rows(&window), std::vector<int>{10});
        // At 3,830 the sale brings 766,000; less 1,540 of commission and the 701,540 paid, 62,920
        // is left, and 12,782 of tax makes it 50,138. One step lower, at 3,825, the net is 49,341,
        // so 3,830 is the lowest price that reaches 50,000.
        QCOMPARE(column_of(&window, 4)[10], QStringLiteral("50,138"));
        QCOMPARE(column_of(&window, 4)[11], QStringLiteral("49,341"));
        QCOMPARE(column_of(&window, 3)[10], QStringLiteral("12,782"));
        // Every ratio with two decimals, so the column lines up: 11.60 %, never 11.6 %.
        const QRegularExpression two_decimals(QStringLiteral("^-?[0-9,]+\\.[0-9]{2} %$"));
        for (const QString& ratio : column_of(&window, 5))
            QVERIFY2(two_decimals.match(ratio).hasMatch(), qPrintable(ratio));
        // Every row and column in view, without scrolling.
        auto* view = find<QTableView>(&window, "exit_view");
        // Row 20 is the last of the 21; its top plus its height is the bottom edge that must fit.
        QVERIFY(view->rowViewportPosition(20) + view->rowHeight(20) <= view->viewport()->height());
        QVERIFY(view->columnViewportPosition(6) + view->columnWidth(6) <=
                view->viewport()->width());
        QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("売値"));
    }

    void a_chosen_price_is_taken_to_the_steps() {
        const global_ram ram = todays_rates();
        exit_table_window window(nullptr, ram, worked_sale(ram), 50000, false);
        window.show();
        type_start(&window, QStringLiteral("3,001"));
        click(&window, "k_show");
        // 3,001 lies between two steps of 5 and is taken up to 3,005, not down to 3,000.
        QCOMPARE(find<QLineEdit>(&window, "l_start")->text(), QStringLiteral("3005"));
        const QStringList prices = column_of(&window, 0);
        QCOMPARE(prices.front(), QStringLiteral("3,055"));
        QCOMPARE(prices[10], QStringLiteral("3,005"));
        QCOMPARE(prices[11], QStringLiteral("3,000"));
        // The step changes inside the table: 5 from 3,005 to 3,000, then 1 below it, so the nine
        // rows after 3,000 end at 2,991.
        QCOMPARE(prices.back(), QStringLiteral("2,991"));
        // The price for the wanted net, 3,830, is outside the rows shown, so none is bold.
        QVERIFY(bold_rows(&window).empty());
    }

    void the_finer_steps_are_switched_and_kept_by_the_owner() {
        const global_ram ram = todays_rates();
        std::vector<bool> told;
        exit_table_window window(nullptr, ram, worked_sale(ram), 50000, false,
                                 [&told](bool on) { told.push_back(on); });
        window.show();
        click(&window, "k_topix500");
        QCOMPARE(told, std::vector<bool>{true});
        const QStringList prices = column_of(&window, 0);
        QCOMPARE(prices.front(), QStringLiteral("3,840"));
        // The centre holds on steps of 1 too: 3,829 leaves 62,720 before tax and about 49,979
        // after it, still short of 50,000.
        QCOMPARE(prices[10], QStringLiteral("3,830"));
        QCOMPARE(prices.back(), QStringLiteral("3,820"));
        click(&window, "k_topix500");
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(told, (std::vector<bool>{true, false}));
        QCOMPARE(column_of(&window, 0).front(), QStringLiteral("3,880"));
    }

    void a_start_that_is_not_a_price_is_refused() {
        const global_ram ram = todays_rates();
        exit_table_window window(nullptr, ram, worked_sale(ram), 50000, false);
        window.show();
        type_start(&window, QStringLiteral("0"));
        QString shown;
        // Set up before the click, because the message box holds the click until it is answered.
        // If no box came, shown would stay empty and the comparison below would fail.
        when_modal([&](QWidget* modal) {
            auto* note = qobject_cast<QMessageBox*>(modal);
            QVERIFY(note);
            shown = note->text();
            note->button(QMessageBox::Ok)->click();
        });
        click(&window, "k_show");
        QCOMPARE(shown, QStringLiteral("中心の価格を金額で入力してください。"));
        // The refused entry leaves the table as it was, still centred on 3,830.
        QCOMPARE(column_of(&window, 0)[10], QStringLiteral("3,830"));
    }

    void a_net_beyond_reach_centres_on_the_break_even() {
        const global_ram ram = todays_rates();
        const sale_of_shares sale = worked_sale(ram);
        exit_table_window window(nullptr, ram, sale, 2000000000, false);
        window.show();
        QCOMPARE(
            find<QLabel>(&window, "t_wanted")->text(),
            QStringLiteral("目標利益 2,000,000,000 円に届く売値は、計算できる範囲にありません。"));
        // 701,540 + the sale's 1,540 over 200 shares: 3,515.4, so 3,520 on the steps of 5.
        QCOMPARE(column_of(&window, 0)[10], QStringLiteral("3,520"));
        // Bold marks the row that reaches the wanted net, and here no price does.
        QVERIFY(bold_rows(&window).empty());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included after
// it.
TORUMEA_UI_TEST_MAIN(exit_table_window_test)
#include "exit_table_window_test.moc"
