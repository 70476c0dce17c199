// The year's statement window over a journal kept in memory: the worked figures of 2025 in its
// tables and lines, the boxes typed per year, the chart, the CSV bytes, the PDF read back and
// the print dialog.
#include "tests/ui/ui_test_support.h"

#include "core/tax/statement_csv.h"
#include "ui/journal/statement_window.h"
#include "ui/texts/statement_texts.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>

using namespace torumea;
using namespace torumea::testing;
using namespace std::chrono;

namespace {

// Builds one sell row of 100 shares whose unit price is the amount divided down to whole yen. The
// expected result of a row is amount less cost less fees: 500,000 - 446,000 - 1,885 = 52,115. A
// tax_sw of 0 puts the sale among the withheld ones, 1 among those for the own return. The tax
// defaults to 0, as for a loss or a sale nothing was withheld from.
journal_row sale(std::int64_t seq, year_month_day traded, year_month_day settled, const char* code,
                 const char* name, std::int64_t amount, std::int64_t cost, std::int64_t fees,
                 std::uint8_t tax_sw, std::int64_t transfer_tax = 0) {
    journal_row row;
    row.seq = seq;
    row.kind = journal_kind::sell;
    row.trade_date = traded;
    row.settle_date = settled;
    row.code = code;
    row.name = name;
    row.shares = 100;
    row.unit_price = amount / 100;
    row.amount = amount;
    row.position_cost = cost;
    row.commission = fees;
    row.tax_sw = tax_sw;
    row.transfer_tax = transfer_tax;
    return row;
}

// 2024 ends with a loss of 100,000; 2025 is the worked example; the last sale of 2025's
// trading days settles in 2026.
struct memory_journal {
    // The settlement date decides the year, so the sale traded on 29 December 2025 counts in 2026.
    // Results are -100,000 for 2024, then 52,115, 119,450 and -80,330 for 2025, which sum to
    // 91,235, and 62,115 for 2026. Numbers start at 2 because the test on a journal file puts an
    // opening row at 1; changing any amount here moves expected figures throughout the tests.
    std::vector<journal_row> rows{
        sale(2, year{2024} / 9 / 2, year{2024} / 9 / 4, "6758", "ソニー", 300000, 398000, 2000, 1),
        sale(3, year{2025} / 2 / 12, year{2025} / 2 / 14, "7203", "トヨタ", 500000, 446000, 1885, 0,
             10587),
        sale(4, year{2025} / 6 / 2, year{2025} / 6 / 4, "8306", "三菱UFJ", 1200000, 1078000, 2550,
             0, 24266),
        sale(5, year{2025} / 11 / 18, year{2025} / 11 / 20, "6758", "ソニー", 300000, 379000, 1330,
             0),
        sale(6, year{2025} / 12 / 29, year{2026} / 1 / 5, "7203", "トヨタ", 510000, 446000, 1885,
             1),
    };
    // The values stand in the order dividends, their national tax, the losses of three, two and
    // one years ago, then the local dividend tax. The 30,000 typed in 2024 as two years old is a
    // loss of 2022, so 2025 must show it as three years old.
    std::map<int, year_boxes> boxes{{2024, {0, 0, 0, 30000, 0}},
                                    {2025, {20000, 3063, 0, 0, 0, 1000}}};
    // 2024's loss was filed; 2025's withheld sales are declared to take it, and 2025 filed.
    std::map<int, year_marks> marks{{2024, {true, {}}}, {2025, {true, {0}}}};
    // Counts the writes of boxes alone; storing marks leaves it as it is. A refused amount is
    // recognised by this number not moving.
    int stored = 0;
    // Makes the reading of rows throw while boxes and marks still answer, as a journal does whose
    // sales cannot be read.
    bool failing = false;

    // The functions capture this object by address, so it must stay in place and outlive each
    // window that was given the source. Rows are read anew on each call, so changes to them made
    // before the window reads are seen. Asking for a year without boxes or marks adds an empty
    // entry to the map, which reads as nothing typed, not filed and nothing declared.
    statement_source source() {
        return {std::filesystem::temp_directory_path(),
                [this] {
                    // The text is looked for in the message the window shows, so a changed wording
                    // must be changed in the test of the unreadable journal too.
                    if (failing) throw std::runtime_error("disk I/O error");
                    return rows;
                },
                [this](int year) { return boxes[year]; },
                [this](int year, const year_boxes& typed) {
                    boxes[year] = typed;
                    ++stored;
                },
                [this](int year) { return marks[year]; },
                [this](int year, const year_marks& marked) { marks[year] = marked; }};
    }
};

// Reads the text as displayed, thousands separators included, and fetches the model from the view
// on each call, so it stays right if the view is given another model on a change of year.
QString model_cell(const QTableView* view, int row, int column) {
    return view->model()->index(row, column).data().toString();
}

// The figure of the line with a label, empty when there is no such line.
QString line_figure(const QWidget* window, const QString& label) {
    // Both columns must hold an item in every row that is passed, headings included, because a
    // cell without one gives a null pointer. The first matching label wins. A label that has been
    // renamed gives an empty text, which then fails against the expected figure instead of
    // crashing.
    const auto* lines = find<QTableWidget>(window, "statement_lines");
    for (int row = 0; row < lines->rowCount(); ++row)
        if (lines->item(row, 0)->text() == label) return lines->item(row, 1)->text();
    return {};
}

// Looks the year up by the data of the entries and not by their text, so the list must have been
// filled by prepare() first. A year that is not listed gives index -1, which clears the selection.
// The pending events are handled before returning, so callers can read the new figures at once.
void choose_year(QWidget* window, int year) {
    auto* l_year = find<QComboBox>(window, "l_year");
    l_year->setCurrentIndex(l_year->findData(year));
    settle();
}

// The window on a memory journal, shown at a year.
struct statement_on_screen {
    // Declared before the window because members are built in this order and destroyed in reverse:
    // the window's source points into the journal, which therefore has to exist first and go last.
    memory_journal journal;
    statement_window window{nullptr, journal.source()};

    // Preparing comes first because it fills the list of years that choose_year() searches. The
    // window is shown as well, since focus, typed keys and laid out sizes need a visible window.
    explicit statement_on_screen(int year) {
        window.prepare();
        window.show();
        choose_year(&window, year);
    }
};

// Answers the next save dialog with a path, then the message that follows with OK; gives the
// message's text.
QString save_as(QWidget* window, const char* button, const QString& path) {
    QString told;
    // The answer is set up before the click, since a modal dialog runs its own event loop and the
    // click may not return until it is closed. The lambdas write into a local of this function,
    // which stays alive as the dialogs are answered before it returns.
    when_modal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // A different window in place of the file dialog is reported to the watchdog, and
        // cleanup() then turns the report into a failure of the test.
        if (!dialog) return watchdog::report(QStringLiteral("no file dialog"));
        // Set up inside the first answer and before the file dialog is accepted, because accepting
        // it is what leads to the message. Set up later, the message could already be waiting with
        // nobody to close it. If no message box comes, the returned text stays empty and the
        // caller's check for the path fails.
        when_modal([&](QWidget* message) {
            if (auto* box = qobject_cast<QMessageBox*>(message)) {
                told = box->text();
                box->accept();
            }
        });
        choose_file(dialog, path);
        // QFileDialog redeclares accept() as protected, while in QDialog it is public. The call
        // through the base is still virtual, so the file dialog's own handling of the chosen name
        // runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::mouseClick(find<QPushButton>(window, button), Qt::LeftButton);
    settle();
    return told;
}

// Gives what the tool wrote to its standard output, read as UTF-8. A tool that is not installed or
// takes longer than 30 seconds gives an empty text, so on a machine without the PDF tools the
// tests fail at their first pattern. The exit code and the error output are not looked at.
QString run_tool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// The tests drive the window through its named controls and compare displayed text, so object
// names and Japanese labels are part of what they fix. Most use the memory journal and share the
// figures of 2025; a few open a journal file in a temporary folder. Each test builds its own
// window and journal, so no state passes from one to the next. Modal dialogs are answered by
// functions set up beforehand, under a watchdog that init() starts and cleanup() reads.
class statement_window_test : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function, and cleanup() after each one, also when the
    // test has failed.
    void init() { watchdog::start(); }
    void cleanup() {
        // Dialogs a failed test left open are closed first, so that they cannot stand in the way
        // of the next test. Only then is the watchdog asked, and a text from it fails the test
        // even when its own checks passed.
        close_modal_widgets();
        const QString failure = watchdog::check();
        if (!failure.isEmpty()) QFAIL(qPrintable(failure));
    }

    void worked_figures_of_2025() {
        statement_on_screen screen(2025);
        auto& window = screen.window;

        auto* l_year = find<QComboBox>(&window, "l_year");
        QStringList years;
        for (int i = 0; i < l_year->count(); ++i) years << l_year->itemText(i);
        // Only the first three entries are compared, so the list may go on to later years. 2026
        // has to be there because the December sale settles in it.
        QCOMPARE(years.mid(0, 3), (QStringList{QStringLiteral("2024"), QStringLiteral("2025"),
                                               QStringLiteral("2026")}));

        // Withheld: 6758, 7203, 8306 and their subtotal; nothing for the own return; the total.
        const auto* view = find<QTableView>(&window, "statement_view");
        // Three codes, a subtotal and the total make five rows. The codes come in ascending order
        // and not by date: 6758, sold last in November, stands first.
        QCOMPARE(view->model()->rowCount(), 5);
        QCOMPARE(model_cell(view, 0, 0), QStringLiteral("源泉"));
        QCOMPARE(model_cell(view, 0, 1), QStringLiteral("6758"));
        QCOMPARE(model_cell(view, 0, 7), QStringLiteral("-80,330"));
        QCOMPARE(model_cell(view, 1, 7), QStringLiteral("52,115"));
        QCOMPARE(model_cell(view, 2, 2), QStringLiteral("三菱UFJ"));
        QCOMPARE(model_cell(view, 3, 2), QStringLiteral("小計"));
        QCOMPARE(model_cell(view, 4, 2), QStringLiteral("合計"));
        // The total's columns check each other: 500,000 + 1,200,000 + 300,000 = 2,000,000 of
        // proceeds, less 1,903,000 of cost and 5,765 of fees, leaves 91,235.
        QCOMPARE(model_cell(view, 4, 4), QStringLiteral("2,000,000"));
        QCOMPARE(model_cell(view, 4, 5), QStringLiteral("1,903,000"));
        QCOMPARE(model_cell(view, 4, 6), QStringLiteral("5,765"));
        QCOMPARE(model_cell(view, 4, 7), QStringLiteral("91,235"));

        // Carried in from the journal's 2024: locked, and worked out.
        for (const auto& [name, text] : {std::pair{"l_dividends", "20,000"},
                                         {"l_dividend_tax", "3,063"},
                                         {"l_dividend_local_tax", "1,000"},
                                         {"l_carried_3", "30,000"},
                                         {"l_carried_2", "0"},
                                         {"l_carried_1", "100,000"}})
            QCOMPARE(find<QLineEdit>(&window, name)->text(), QString::fromUtf8(text));
        // Last year's loss comes from the journal's own sales and may not be typed over, while
        // dividends are not in the journal's rows and stay open for typing.
        QVERIFY(find<QLineEdit>(&window, "l_carried_1")->isReadOnly());
        QVERIFY(!find<QLineEdit>(&window, "l_dividends")->isReadOnly());

        // The oldest loss is used first. Against 91,235 of gains and 20,000 of dividends, the
        // 30,000 of 2022 goes entirely and leaves 81,235 to cover; 2024's 100,000 covers that and
        // keeps 18,765.
        const auto* carry = find<QTableWidget>(&window, "statement_carry");
        QCOMPARE(carry->item(0, 0)->text(), QStringLiteral("3年前（2022年分）"));
        QCOMPARE(carry->item(0, 2)->text(), QStringLiteral("30,000"));
        QCOMPARE(carry->item(2, 1)->text(), QStringLiteral("100,000"));
        QCOMPARE(carry->item(2, 2)->text(), QStringLiteral("81,235"));
        QCOMPARE(carry->item(2, 3)->text(), QStringLiteral("18,765"));
        QCOMPARE(carry->item(3, 3)->text(), QStringLiteral("0"));

        QCOMPARE(line_figure(&window, QStringLiteral("差引金額")), QStringLiteral("91,235"));
        // Headings and totals in bold, the other lines not.
        const auto* lines = find<QTableWidget>(&window, "statement_lines");
        for (int row = 0; row < lines->rowCount(); ++row) {
            const QString label = lines->item(row, 0)->text();
            // Three labels are expected in bold and one ordinary line stands for those that are
            // not; the loop passes over the remaining lines without checking them. Both cells of a
            // line must agree, the label and the figure.
            const bool bold = label == QStringLiteral("計算明細書（上場株式等、申告する口座）") ||
                              label == QStringLiteral("差引金額") ||
                              label == QStringLiteral("還付される税額");
            if (bold || label == QStringLiteral("取得費（取得価額）"))
                QVERIFY2(lines->item(row, 1)->font().bold() == bold &&
                             lines->item(row, 0)->font().bold() == bold,
                         qPrintable(label));
        }
        QCOMPARE(line_figure(&window, QStringLiteral("繰越控除　配当等から")),
                 QStringLiteral("20,000"));
        QCOMPARE(
            line_figure(&window, QStringLiteral("課税される譲渡所得等の金額（千円未満切捨て）")),
            QStringLiteral("0"));
        // The broker's tax is worked out on the year's net 91,235, each part rounded down: 15.315%
        // gives 13,972 and 5% gives 4,561, together 18,533. The 34,853 recorded on the two gains
        // exceeds it by the 16,320 checked below.
        QCOMPARE(line_figure(&window, QStringLiteral("源泉徴収税額　譲渡（証券会社の計算）")),
                 QStringLiteral("18,533"));
        // The national refund apart from the city's: 13,972 + 3,063 and 4,561 + 1,000.
        QCOMPARE(line_figure(&window, QStringLiteral("還付される税額")), QStringLiteral("17,035"));
        QCOMPARE(line_figure(&window, QStringLiteral("住民税で還付・充当される見込み")),
                 QStringLiteral("5,561"));
        // The journal recorded 10,587 + 24,266 and gave nothing back for the loss.
        QCOMPARE(line_figure(&window, QStringLiteral("証券会社の計算との差額")),
                 QStringLiteral("16,320"));
        bool outside_told = false;
        // The notice is found by its whole text among the window's labels, whichever label carries
        // it.
        for (const QLabel* label : window.findChildren<QLabel*>())
            outside_told = outside_told || label->text() == outside_incomes_text();
        QVERIFY(outside_told);

        // The sale of 29 December settles in January: it is 2026's.
        choose_year(&window, 2026);
        // One sale, its subtotal and the total. The loss left over from 2025 has aged by a year,
        // so 18,765 now stands in the box for two years ago.
        QCOMPARE(view->model()->rowCount(), 3);
        QCOMPARE(model_cell(view, 0, 0), QStringLiteral("申告"));
        QCOMPARE(model_cell(view, 2, 7), QStringLiteral("62,115"));
        QCOMPARE(find<QLineEdit>(&window, "l_carried_2")->text(), QStringLiteral("18,765"));
    }

    // 申告不要 by default: the withheld sales leave the return, the advice says what declaring
    // them would give back; the switch and the year's mark are kept, and the mark decides
    // what the next year carries.
    void the_declare_switch_and_the_filed_mark() {
        memory_journal memory;
        // Without marks, both years read as not filed and nothing as declared, which is the state
        // a user starts from. The typed boxes stay, so the 20,000 of dividends and the tax
        // withheld on them still count.
        memory.marks.clear();
        statement_window window{nullptr, memory.source()};
        window.prepare();
        window.show();
        // With nothing declared, the dividends alone are taxed: 15.315% of 20,000 is 3,063, just
        // what was withheld, so nothing is left to pay.
        choose_year(&window, 2025);
        auto* declare = find<QComboBox>(&window, "l_declare_0");
        QCOMPARE(declare->currentText(), QStringLiteral("申告不要"));
        // Nothing carries from an unfiled 2024, and the window says so.
        QCOMPARE(find<QLabel>(&window, "t_carry_note")->text(),
                 QStringLiteral("2024年分は確定申告した印がなく、損失は繰り越されません"));
        QCOMPARE(find<QLineEdit>(&window, "l_carried_1")->text(), QStringLiteral("0"));
        // Undeclared: the typed dividends alone, taxed as withheld.
        QCOMPARE(
            line_figure(&window, QStringLiteral("課税される配当所得等の金額（千円未満切捨て）")),
            QStringLiteral("20,000"));
        QCOMPARE(line_figure(&window, QStringLiteral("納付する税額（百円未満切捨て）")),
                 QStringLiteral("0"));
        const QString advice = find<QLabel>(&window, "t_advice")->text();
        // Declaring adds the gains, cut to 91,000, to the dividends of 20,000. National tax on
        // 111,000 is 16,999 against 17,035 withheld, 36 back. Local tax is 3,300 + 2,200 = 5,500
        // against 5,561, another 61. Together that makes the 97 yen.
        QVERIFY2(advice.contains(QStringLiteral("「源泉徴収あり」を申告すると、税額が "
                                                "97 円少なくなります。")),
                 qPrintable(advice));
        QVERIFY(advice.contains(QStringLiteral("ほかの所得と所得控除は含みません")));

        declare->setCurrentIndex(1);
        settle();
        // The list holds the tax_sw of what is declared, so the 0 here stands for the withheld
        // sales and not for an index or a false value.
        QCOMPARE(memory.marks[2025].declared, (std::vector<std::int64_t>{0}));
        QCOMPARE(find<QComboBox>(&window, "l_declare_0")->currentText(),
                 QStringLiteral("申告する"));
        QCOMPARE(line_figure(&window, QStringLiteral("還付される税額")), QStringLiteral("36"));

        // 2024 marked filed: its loss of 100,000 carries into 2025.
        choose_year(&window, 2024);
        // The box belongs to the year on show, so the test has to go to 2024 to mark it and back
        // to 2025 to see the effect. The choice made for 2025 is kept meanwhile: the refund of
        // 17,035 only comes out with its sales declared.
        auto* filed = find<QCheckBox>(&window, "l_filed");
        QVERIFY(!filed->isChecked());
        filed->setChecked(true);
        settle();
        QVERIFY(memory.marks[2024].filed);
        choose_year(&window, 2025);
        QCOMPARE(find<QLabel>(&window, "t_carry_note")->text(), QString());
        QCOMPARE(find<QLineEdit>(&window, "l_carried_1")->text(), QStringLiteral("100,000"));
        QCOMPARE(line_figure(&window, QStringLiteral("還付される税額")), QStringLiteral("17,035"));
        // Unfiled again: nothing carries.
        choose_year(&window, 2024);
        find<QCheckBox>(&window, "l_filed")->setChecked(false);
        settle();
        QVERIFY(!memory.marks[2024].filed);
    }

    // The window on a journal file: its rows, and the boxes kept in it.
    void on_the_journal() {
        ledger_folder folder;
        memory_journal memory;
        {
            // This first journal is closed at the end of the block, so the one opened after it has
            // to find the rows, boxes and marks in the file and not in memory.
            journal book(folder.path() / "k_journal.db");
            journal_row opening;
            opening.seq = 1;
            book.append(opening);
            for (journal_row row : memory.rows) book.append(row);
            book.set_boxes(2025, memory.boxes[2025]);
            book.set_boxes(2024, memory.boxes[2024]);
            book.set_marks(2024, memory.marks[2024]);
            book.set_marks(2025, memory.marks[2025]);
        }
        journal book(folder.path() / "k_journal.db");
        // The window and the test share this journal object, so what the window stores can be read
        // back from it directly. It is declared before the window and so outlives it.
        statement_window window(nullptr, book);
        window.prepare();
        window.show();
        choose_year(&window, 2025);
        QCOMPARE(line_figure(&window, QStringLiteral("還付される税額")), QStringLiteral("17,035"));

        auto* dividends = find<QLineEdit>(&window, "l_dividends");
        activate(dividends);
        dividends->setFocus();
        dividends->selectAll();
        type_text(dividends, QStringLiteral("30000"));
        // Return is what commits the typed amount; settle() then lets the window store it and work
        // out the new figures before they are read.
        QTest::keyClick(dividends, Qt::Key_Return);
        settle();
        QCOMPARE(book.boxes_of(2025).dividends, 30000);
        // The boxes of a year are stored together, so the two taxes are checked to have survived
        // the change of the dividends alone.
        QCOMPARE(book.boxes_of(2025).dividend_tax, 3063);
        QCOMPARE(book.boxes_of(2025).dividend_local_tax, 1000);
        // The journal's own carried losses are not written into a later year's boxes.
        QCOMPARE(book.boxes_of(2025).carried_1, 0);
        // 10,000 more of 2024's loss is used: 8,765 carries on.
        QCOMPARE(window.report().statement.carried_out.two_years_ago, 8765);
    }

    // 編集 → 年間損益 (Ctrl+Y) in the main window opens it on the run's journal.
    void from_the_menu() {
        session s(default_ram());
        auto* item = s.window->findChild<QAction*>(QStringLiteral("m_statement"));
        QVERIFY(item);
        QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
        QString opened;
        const dialog_run run = in_dialog(s.window.get(), "m_statement", [&](QWidget* dialog) {
            opened = dialog->objectName();
            const auto* view = find<QTableView>(dialog, "statement_view");
            // The dialog is closed only when the table holds the total alone, as for a run without
            // sales. With other contents this function leaves it open, and closed_by_act below
            // tells that it was not closed from here.
            if (view && view->model()->rowCount() == 1) static_cast<QDialog*>(dialog)->reject();
        });
        QVERIFY(run.came_up);
        QCOMPARE(opened, QStringLiteral("statement"));
        QVERIFY(run.closed_by_act);
    }

    void chart_of_the_months() {
        statement_on_screen screen(2025);
        auto& window = screen.window;
        auto* chart = find<QChartView>(&window, "statement_chart");
        QBarSeries* bars = nullptr;
        QLineSeries* running = nullptr;
        // The series are recognised by their type, so the order in which the chart holds them does
        // not matter.
        for (QAbstractSeries* series : chart->chart()->series()) {
            if (auto* b = qobject_cast<QBarSeries*>(series)) bars = b;
            if (auto* l = qobject_cast<QLineSeries*>(series)) running = l;
        }
        QVERIFY(bars && running);
        QCOMPARE(bars->barSets().size(), 1);
        const QBarSet* months = bars->barSets().first();
        QCOMPARE(months->count(), 12);
        // Months count from 0 and go by settlement: February is 1, June 5, November 10. December
        // is 0 because its only trade settles in January.
        QCOMPARE(months->at(1), 52115.0);
        QCOMPARE(months->at(5), 119450.0);
        QCOMPARE(months->at(10), -80330.0);
        QCOMPARE(months->at(11), 0.0);
        QCOMPARE(running->count(), 12);
        // The line is the running sum of the bars: 52,115 + 119,450 = 171,565 by June, and
        // November's loss brings it down to 91,235, the year's result.
        QCOMPARE(running->at(5).y(), 171565.0);
        QCOMPARE(running->at(11).y(), 91235.0);
        // The yen axis with thousands separators: 200,000 and -100,000 among its labels.
        QStringList labels;
        // The charts library draws axis labels as text items of the scene, so they can be read
        // there without comparing pixels.
        for (const QGraphicsItem* item : chart->scene()->items())
            if (auto* text = dynamic_cast<const QGraphicsTextItem*>(item))
                labels << text->toPlainText();
        for (const char* label : {"200,000", "-100,000", "0"})
            QVERIFY2(labels.contains(QString::fromLatin1(label)),
                     qPrintable(labels.join(QLatin1Char(' '))));
    }

    // A year without sales, as a new journal's first: the yen axis in whole yen, each label once.
    void chart_of_a_year_without_sales() {
        ledger_folder folder;
        journal book(folder.path() / "k_journal.db");
        // The journal holds just an opening row, which is no sale. No year is chosen either, so
        // the chart is the one for the year the window opens on.
        journal_row opening;
        opening.seq = 1;
        book.append(opening);
        statement_window window(nullptr, book);
        window.prepare();
        window.show();
        settle();
        auto* chart = find<QChartView>(&window, "statement_chart");
        QStringList figures;
        for (const QGraphicsItem* item : chart->scene()->items())
            if (auto* text = dynamic_cast<const QGraphicsTextItem*>(item)) {
                bool whole = false;
                // Labels that are not whole numbers once the commas are gone, such as names of
                // months, are passed over.
                text->toPlainText().remove(QLatin1Char(',')).toLongLong(&whole);
                if (whole) figures << text->toPlainText();
            }
        QVERIFY2(figures.size() >= 2, qPrintable(figures.join(QLatin1Char(' '))));
        // A set drops repeats, so equal sizes mean that no figure appears twice. On an axis from 0
        // to 1 with several ticks, rounding to whole yen would print 0 or 1 more than once.
        QCOMPARE(QSet<QString>(figures.begin(), figures.end()).size(), figures.size());
    }

    void boxes_are_kept_per_year() {
        statement_on_screen screen(2024);
        auto& window = screen.window;
        // The journal's first year: its carried losses are typed.
        auto* carried_3 = find<QLineEdit>(&window, "l_carried_3");
        QVERIFY(!carried_3->isReadOnly());
        activate(carried_3);
        carried_3->setFocus();
        carried_3->selectAll();
        // The digits and commas are the full-width ones a Japanese input method gives; they have
        // to be read as 50,000.
        type_text(carried_3, QStringLiteral("５０，０００"));
        QTest::keyClick(carried_3, Qt::Key_Return);
        settle();
        QCOMPARE(screen.journal.stored, 1);
        QCOMPARE(screen.journal.boxes[2024].carried_3, 50000);
        // The neighbouring box keeps its 30,000 although only one was typed, since the year's
        // boxes are stored as a whole.
        QCOMPARE(screen.journal.boxes[2024].carried_2, 30000);
        // 2021's loss lapses in 2024; 2025 carries in what is left of 2022's and 2024's own.
        choose_year(&window, 2025);
        QCOMPARE(find<QLineEdit>(&window, "l_carried_3")->text(), QStringLiteral("30,000"));

        // A bad amount is refused and nothing is stored.
        auto* dividends = find<QLineEdit>(&window, "l_dividends");
        QString told;
        // Set up before the bad amount is typed, because the message comes up as soon as Return
        // commits it.
        when_modal([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                told = box->text();
                box->accept();
            }
        });
        activate(dividends);
        dividends->setFocus();
        dividends->selectAll();
        type_text(dividends, QStringLiteral("-5"));
        QTest::keyClick(dividends, Qt::Key_Return);
        settle();
        QVERIFY(!told.isEmpty());
        // Still the one write from the first amount. The focus stays in the box with the refused
        // text selected, so that the next key typed replaces it.
        QCOMPARE(screen.journal.stored, 1);
        QCOMPARE(screen.journal.boxes[2025].dividends, 20000);
        QCOMPARE(window.focusWidget(), dividends);
        QCOMPARE(dividends->selectedText(), QStringLiteral("-5"));
    }

    // The boxes hold 64-bit amounts, as the journal keeps them.
    void a_box_takes_an_amount_beyond_32_bits() {
        statement_on_screen screen(2025);
        auto& window = screen.window;
        auto* dividends = find<QLineEdit>(&window, "l_dividends");
        activate(dividends);
        dividends->setFocus();
        dividends->selectAll();
        type_text(dividends, QStringLiteral("3,000,000,000"));
        QTest::keyClick(dividends, Qt::Key_Return);
        settle();
        QCOMPARE(screen.journal.stored, 1);
        // 3,000,000,000 is above 2,147,483,647, the largest signed 32-bit number, so a narrower
        // type anywhere between the box and the store would change it.
        QCOMPARE(screen.journal.boxes[2025].dividends, 3000000000);
        QCOMPARE(find<QLineEdit>(&window, "l_dividends")->text(), QStringLiteral("3,000,000,000"));
    }

    // A year whose sums go beyond 64 bits is shown empty, and the window says so.
    void a_year_beyond_the_sums_says_so() {
        memory_journal journal;
        // This is 2^62. One such amount fits in 64 bits, but two add up to 2^63, one more than the
        // largest signed value, so only the sum overflows.
        const std::int64_t huge = std::numeric_limits<std::int64_t>::max() / 2 + 1;
        journal.rows = {
            sale(2, year{2024} / 9 / 2, year{2024} / 9 / 4, "6758", "ソニー", huge, 0, 0, 1),
            sale(3, year{2024} / 9 / 2, year{2024} / 9 / 4, "6758", "ソニー", huge, 0, 0, 1)};
        statement_window window(nullptr, journal.source());
        // Has to exist before prepare(), since the message may come up there or when the year is
        // chosen.
        answered_messages told;
        window.prepare();
        choose_year(&window, 2024);
        // Waits for the message instead of reading it at once, as it need not be there yet when
        // choose_year() returns. The last one is examined, because more than one may have been
        // shown.
        QTRY_VERIFY_WITH_TIMEOUT(!told.seen.isEmpty(), patient_ms);
        QVERIFY2(told.seen.back().contains(QStringLiteral("2024年分")),
                 qPrintable(told.seen.back()));
        QCOMPARE(find<QTableView>(&window, "statement_view")->model()->rowCount(), 1);
    }

    void journal_that_cannot_be_read() {
        memory_journal journal;
        journal.failing = true;
        statement_window window(nullptr, journal.source());
        QString told;
        when_modal([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                told = box->text();
                box->accept();
            }
        });
        // The message is expected during this call: its text is checked right after, with no wait
        // between. The window must still end up usable, with the total as its only row.
        window.prepare();
        QVERIFY(told.contains(QStringLiteral("disk I/O error")));
        const auto* view = find<QTableView>(&window, "statement_view");
        QCOMPARE(view->model()->rowCount(), 1); // the year's total alone
    }

    void csv_bytes() {
        statement_on_screen screen(2025);
        auto& window = screen.window;
        ledger_folder folder;
        const QString path = QString::fromStdString((folder.path() / "2025.csv").string());
        const QString told = save_as(&window, "k_export_csv", path);
        QVERIFY(told.contains(path));
        const std::string bytes = file_text(path.toStdString());
        const std::string sales = sales_csv(window.report().sales);
        // The file must begin with exactly the bytes sales_csv() gives for the window's own
        // report, which ties the export to the figures on screen. The fixed texts below then check
        // those bytes themselves.
        QCOMPARE(bytes.substr(0, sales.size()), sales);
        // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise
        // the encoding.
        QVERIFY(bytes.starts_with("\xEF\xBB\xBF受渡日,約定日,銘柄コード,銘柄名,株数,"));
        QVERIFY(bytes.find("2025/02/14,2025/02/12,7203,トヨタ,100,500000,446000,1885,52115,"
                           "源泉徴収あり,10587,7981,2605\r\n") != std::string::npos);
        // One heading and three sales, each ended by a line break. The December sale is not among
        // them, as it belongs to 2026.
        QCOMPARE(std::count(sales.begin(), sales.end(), '\n'), 4);
        // Then the lines the PDF carries, figures as plain integers.
        const std::string lines = bytes.substr(sales.size());
        // An empty line parts the two tables. Headings of the second one keep the comma with
        // nothing behind it, so its rows have two fields throughout.
        QVERIFY(lines.starts_with("\r\n項目,金額\r\n"));
        for (const char* line :
             {"差引金額,91235\r\n", "還付される税額,17035\r\n",
              "住民税で還付・充当される見込み,5561\r\n", "申告するかどうか,\r\n"})
            QVERIFY2(lines.find(line) != std::string::npos, line);
    }

    void pdf_read_back() {
        statement_on_screen screen(2025);
        auto& window = screen.window;
        ledger_folder folder;
        const QString path = QString::fromStdString((folder.path() / "2025.pdf").string());
        QVERIFY(save_as(&window, "k_export_pdf", path).contains(path));

        const QString info = run_tool(QStringLiteral("pdfinfo"), {path});
        // The parentheses are escaped because they are part of the tool's output, where the name
        // of the paper follows its size.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:.*\\(A4\\)"))),
                 qPrintable(info));
        // The Japanese font is in the file.
        const QString fonts = run_tool(QStringLiteral("pdffonts"), {path});
        QVERIFY2(fonts.contains(QRegularExpression(QStringLiteral("IPA\\S*Gothic.* yes "))),
                 qPrintable(fonts));

        const QString text = run_tool(QStringLiteral("pdftotext"),
                                      {QStringLiteral("-layout"), path, QStringLiteral("-")});
        // The lines in the order of the schedule and its attachment, each with its figure.
        const QStringList in_order{
            QStringLiteral("2025年分 上場株式等の譲渡所得等の計算明細"),
            QStringLiteral("給与・年金・事業などほかの所得"),
            QStringLiteral("計算明細書（上場株式等、申告する口座）"),
            QStringLiteral("譲渡による収入金額\\s+2,000,000"),
            QStringLiteral("取得費（取得価額）\\s+1,903,000"),
            QStringLiteral("譲渡のための委託手数料\\s+5,765"),
            QStringLiteral("差引金額\\s+91,235"),
            QStringLiteral("口座ごとの年間取引（年間取引報告書）"),
            QStringLiteral("源泉徴収あり\\s+申告する\\s+2,000,000\\s+1,903,000\\s+"
                           "5,765\\s+91,235\\s+0\\s+13,972\\s+4,561"),
            QStringLiteral("ほかで受取の配当\\s+申告\\s+0\\s+0\\s+0\\s+0\\s+20,000\\s+3,063"
                           "\\s+1,000"),
            QStringLiteral("譲渡の内容（銘柄ごと）"),
            QStringLiteral("7203\\s+トヨタ\\s+100\\s+500,000\\s+446,000\\s+1,885\\s+52,115"),
            QStringLiteral("合計\\s+300\\s+2,000,000\\s+1,903,000\\s+5,765\\s+91,235"),
            QStringLiteral("付表　損益通算"),
            QStringLiteral("上場株式等の配当等（申告分離課税）\\s+20,000"),
            QStringLiteral("付表　繰越控除"),
            QStringLiteral("3年前（2022年分）\\s+30,000\\s+30,000\\s+0"),
            QStringLiteral("前年（2024年分）\\s+100,000\\s+81,235\\s+18,765"),
            QStringLiteral("繰越控除後の譲渡所得等の金額\\s+0"),
            QStringLiteral("所得税（確定申告書）"),
            QStringLiteral("課税される譲渡所得等の金額（千円未満切捨て）\\s+0"),
            QStringLiteral("課税される配当所得等の金額（千円未満切捨て）\\s+0"),
            QStringLiteral("所得税及び復興特別所得税\\s+0"),
            QStringLiteral("源泉徴収税額（所得税及び復興特別所得税）\\s+17,035"),
            QStringLiteral("還付される税額\\s+17,035"),
            QStringLiteral("住民税（見込み、市区町村が計算）"),
            QStringLiteral("住民税（3%と2%、各百円未満切捨て）\\s+0"),
            QStringLiteral("住民税で還付・充当される見込み\\s+5,561"),
            QStringLiteral("申告するかどうか"),
            QStringLiteral("給与などほかの所得と所得控除は含みません"),
            QStringLiteral("取引履歴との照合"),
            QStringLiteral("源泉徴収税額　譲渡（証券会社の計算）\\s+18,533"),
            QStringLiteral("証券会社の計算との差額\\s+16,320"),
        };
        // Each search starts where the previous match ended, which checks the order as well as the
        // presence of the lines. It also lets a label that occurs more than once be matched at its
        // proper place.
        qsizetype at = 0;
        for (const QString& line : in_order) {
            // pdftotext gives the ideographic space as a plain one.
            const QString pattern =
                QString(line).replace(QStringLiteral("　"), QStringLiteral("\\s+"));
            const QRegularExpressionMatch found = QRegularExpression(pattern).match(text, at);
            // The failure shows the 700 characters after the last match, where the line was
            // expected.
            QVERIFY2(found.hasMatch(),
                     qPrintable(QStringLiteral("%1 not found in what follows:\n%2")
                                    .arg(line, text.mid(at, 700))));
            at = found.capturedEnd();
        }
    }

    // What offscreen cannot show: a caption cut by its label, a box on its frame's caption or
    // border, a cell figure too wide for its column.
    void texts_fit_their_places() {
        statement_on_screen screen(2025);
        auto& window = screen.window;
        // Faults are gathered and told together at the end, so one run names every text that does
        // not fit.
        QStringList faults;
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            // A wrapped label is cut when its lines need more height than it has.
            const bool cut = label->wordWrap()
                                 ? label->heightForWidth(label->contentsRect().width()) >
                                       label->contentsRect().height()
                                 : label->fontMetrics().horizontalAdvance(label->text()) >
                                       label->contentsRect().width();
            if (cut) faults << QStringLiteral("label '%1' is cut").arg(label->text());
        }
        for (const QGroupBox* frame : window.findChildren<QGroupBox*>()) {
            // The option is filled in by hand because QGroupBox keeps its own initStyleOption()
            // protected. The style needs the title, the line width and the parts in use to say
            // where caption and contents lie.
            QStyleOptionGroupBox option;
            option.initFrom(frame);
            option.text = frame->title();
            option.lineWidth = 1;
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            const QStyle* style = frame->style();
            const QRect inside = style->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxContents, frame);
            const QRect caption = style->subControlRect(QStyle::CC_GroupBox, &option,
                                                        QStyle::SC_GroupBoxLabel, frame);
            // Direct children only: their geometry is in the frame's coordinates, as the style's
            // rectangles are, while that of deeper ones is relative to their own parent.
            for (const QWidget* control : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!inside.contains(control->geometry()) ||
                    caption.intersects(control->geometry()))
                    faults << QStringLiteral("%1 is not clear of its frame")
                                  .arg(control->objectName());
        }
        const auto* carry = find<QTableWidget>(&window, "statement_carry");
        for (int row = 0; row < carry->rowCount(); ++row)
            for (int column = 0; column < carry->columnCount(); ++column)
                if (carry->fontMetrics().horizontalAdvance(carry->item(row, column)->text()) >
                    carry->columnWidth(column))
                    faults << QStringLiteral("carried cell %1,%2 is cut").arg(row).arg(column);
        // The sum of the column widths. Were it above the width of the viewport, the table would
        // have to scroll sideways even with each figure fitting its column.
        const int carry_width = carry->horizontalHeader()->length();
        if (carry_width > carry->viewport()->width())
            faults << QStringLiteral("the carried losses are wider than their table");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A screen too small for the window: it is as large as the screen lets it be, and may be
    // resized; the bar's buttons stay whole in view and the body scrolls to its last corner.
    // Where it fits, it is whole and nothing scrolls.
    void the_window_fits_its_screen() {
        statement_on_screen screen(2025);
        auto& window = screen.window;
        // Sizes are given in twips, 1,440 to the inch. At 96 dpi, 15 to a pixel, the whole window
        // is 1,000 by 824 and the room for the frame 32 by 64, so a screen of 1600x600 leaves a
        // height of at most 536.
        const QSize whole(twips_to_px(15000), twips_to_px(12360));
        const QSize frame_room(twips_to_px(480), twips_to_px(960));
        auto* scroll = find<QScrollArea>(&window, "statement_scroll");
        auto* lines = find<QTableWidget>(&window, "statement_lines");
        const struct {
            QSize available;
            bool fits;
        } cases[] = {
            {{640, 480}, false}, {{800, 1600}, false}, {{1600, 600}, false}, {{2400, 1800}, true}};
        for (const auto& c : cases) {
            const QString at =
                QStringLiteral("%1x%2").arg(c.available.width()).arg(c.available.height());
            window.fit_to(c.available);
            settle();
            // A window whose smallest and largest sizes are equal cannot be resized by the user.
            QVERIFY2(window.minimumSize() != window.maximumSize(), qPrintable(at));
            if (c.fits) {
                QCOMPARE(window.size(), whole);
            } else {
                QVERIFY2(window.width() <= c.available.width() - frame_room.width() &&
                             window.height() <= c.available.height() - frame_room.height(),
                         qPrintable(at));
            }
            for (const char* name :
                 {"l_year", "k_export_csv", "k_export_pdf", "k_print", "k_cancel"}) {
                auto* control = find<QWidget>(&window, name);
                // The geometry is mapped to the window because a control may sit inside another
                // widget. Comparing the visible region with the whole rectangle also catches a
                // button that lies within the window but is clipped or covered.
                const QRect in_window(control->mapTo(&window, QPoint(0, 0)), control->size());
                QVERIFY2(control->isVisible() && window.rect().contains(in_window) &&
                             control->visibleRegion() == QRegion(control->rect()),
                         qPrintable(at + QLatin1Char(' ') + QLatin1String(name)));
            }
            // One scroll bar is enough when the window does not fit, as a screen may be short in
            // one direction only; when it fits, neither may show.
            QCOMPARE(scroll->verticalScrollBar()->isVisible() ||
                         scroll->horizontalScrollBar()->isVisible(),
                     !c.fits);
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
            settle();
            const QPoint last_corner =
                lines->mapTo(scroll->viewport(), lines->rect().bottomRight());
            QVERIFY2(scroll->viewport()->rect().contains(last_corner), qPrintable(at));
        }
        // Tab brings what it reaches into view.
        window.fit_to({400, 300}); // as small as it goes
        settle();
        scroll->verticalScrollBar()->setValue(0);
        scroll->horizontalScrollBar()->setValue(0);
        const auto lines_in_view = [&] {
            return scroll->viewport()->rect().contains(
                lines->mapTo(scroll->viewport(), lines->rect().topLeft()));
        };
        // Makes sure the table starts out of view; otherwise the check at the end would pass
        // without any scrolling.
        QVERIFY(!lines_in_view());
        activate(&window);
        find<QWidget>(&window, "statement_carry")->setFocus();
        // Table views can keep Tab for moving between their cells, so this also checks that a
        // single press leaves the carried losses and goes on to the lines.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(lines));
        QVERIFY(lines_in_view());
    }

    void print_asks_for_a_printer() {
        statement_on_screen screen(2025);
        auto& window = screen.window;
        bool asked = false;
        when_modal([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
                asked = true;
                // Cancelling is enough here, as this first part only asks whether the print dialog
                // comes up.
                dialog->reject();
            }
        });
        QTest::mouseClick(find<QPushButton>(&window, "k_print"), Qt::LeftButton);
        settle();
        QVERIFY(asked);

        // Printed to a file, which a machine without printers offers: the statement's pages.
        ledger_folder folder;
        const QString path = QString::fromStdString((folder.path() / "printed.pdf").string());
        when_modal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            // The name field belongs to Qt's own print dialog on Unix and is found by the object
            // name Qt gives it.
            auto* file_name =
                dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("filename")) : nullptr;
            if (!file_name) {
                // The dialog is closed even when it has no such field, so the click can return. No
                // file is then written, and the checks of its text fail.
                if (dialog) dialog->reject();
                return;
            }
            file_name->setText(path);
            dialog->accept();
        });
        QTest::mouseClick(find<QPushButton>(&window, "k_print"), Qt::LeftButton);
        settle();
        const QString text = run_tool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("2025年分 上場株式等の譲渡所得等の計算明細")),
                 qPrintable(text));
        // The refund of 2025, which shows that the printed pages carry the figures and not the
        // title alone.
        QVERIFY(text.contains(QStringLiteral("17,035")));
    }
};

// Supplies the main function in place of QTEST_MAIN. The moc file is included after it because the
// class is declared in this source and not in a header.
TORUMEA_UI_TEST_MAIN(statement_window_test)
#include "statement_window_test.moc"
