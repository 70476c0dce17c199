// The deposit and withdrawal, buy and sell windows, opened from the main window's buttons and
// driven through their controls.
#include "tests/ui/text_boxes.h"
#include "tests/ui/ui_test_support.h"

#include "core/journal/security_steps.h"
#include "core/ledger/file_rw.h"
#include "core/market/exit_table.h"
#include "ui/main_window.h"
#include "ui/toolkit/toolkit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

using namespace torumea;
using namespace torumea::testing;

namespace {

// Row captions of the result grids in row order, kept in column 0. The expected value lists
// elsewhere in these tests follow the same order, so index 4 of a sale is the tax (譲渡税) and index
// 0 of a buy the settlement amount (約定代金). Moving a row means moving it in every expected list
// too.
const QStringList cash_labels{"計算前", "計算後"};
// The worked buy fits these rows: 1,000,000 for the shares plus a 1,400 fee and no consumption tax
// makes 1,001,400. The last row is the break-even price: selling at 1,003 with the same fee brings
// 1,001,600 and covers the cost, while 1,002 brings 1,000,600 and does not.
const QStringList buy_labels{"約定代金", "単価x株数", "手数料", "消費税", "損益分岐点"};
const QStringList sell_labels{"約定代金", "単価x株数", "手数料", "消費税",
                              "譲渡税",   "損益",      "損益率"};

// The worked buy: 1,000 shares at 1,000 yen, market order, default settings.
const QStringList worked_buy{"1,001,400", "1,000,000", "1,400", "0", "1,003"};

// Default settings, a balance of 2,000,000 and a buy of 1,000 shares at 1,000 yen.
global_ram worked_ledger() {
    // Entry 0 of each history is the one the windows start from: its balance shows in k_money and
    // its price and count are preselected in the sell window. The remaining entries keep their
    // default values.
    global_ram ram = default_ram();
    ram.cash_hist[0] = 2000000;
    ram.buy_money_hist[0] = 1000;
    ram.buy_num_hist[0] = 1000;
    return ram;
}

// The worked ledger with a buy of 1,000 shares at 4,000 yen, where the two tables of price
// steps differ.
global_ram position_at_4000() {
    // With the entry at 4,000 the fee is 4,000 and the position costs 4,004,000. The balance stays
    // at 2,000,000, which does not matter to the tests that use this ledger, since they look up
    // sale prices and post nothing.
    global_ram ram = worked_ledger();
    ram.buy_money_hist[0] = 4000;
    return ram;
}

// Reads one column from top to bottom, so that a whole grid can be compared in one QCOMPARE and a
// row too many or too few fails as well as a wrong text.
QStringList column(const QTableWidget* grid, int col) {
    QStringList cells;
    for (int row = 0; row < grid->rowCount(); ++row) cells << cell_text(grid, row, col);
    return cells;
}

// Column 1 holds the figures and column 0 the captions. A grid that no run has filled gives empty
// strings, one for each row, not an empty list.
QStringList values(QWidget* dialog, const char* grid) {
    return column(find<QTableWidget>(dialog, grid), 1);
}

// The entries of the drop-down list in order, without what may be typed in the edit field. Use
// currentText for the field itself.
QStringList entries(const QComboBox* combo) {
    QStringList list;
    for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
    return list;
}

// Replaces the text of a text box or of a combo box's edit field, as the user types it.
void type(QWidget* dialog, const char* name, const QString& text) {
    // QVERIFY2 and QCOMPARE return from the function they stand in, so by default a failure here
    // marks the test failed but the caller goes on with its next step. The closing comparison
    // catches a box that alters its input, for instance by completing "10" to "100".
    auto* box = text_box(dialog, name);
    QVERIFY2(box, name);
    retype(box, text);
    QCOMPARE(box->text(), text);
}

// The click goes through the mouse, so a disabled button ignores it just as it would for a user;
// some tests rely on this with k_return. settle() afterwards lets the window catch up before the
// caller reads the grids.
void click(QWidget* dialog, const char* name) {
    auto* button = find<QAbstractButton>(dialog, name);
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
}

// k_return is the confirm button. It starts disabled and is enabled by a complete calculation, so
// this tells whether a run got through to a balance that can be posted.
bool return_enabled(QWidget* dialog) {
    return find<QPushButton>(dialog, "k_return")->isEnabled();
}

// Opens a dialog with the main window's button and runs act on it. Returns whether the
// dialog was gone when act returned; one still open is cancelled then.
bool with_dialog(main_window& window, const char* button,
                 const std::function<void(QWidget*)>& act) {
    // A true result means that act itself closed the window, by confirming, cancelling or the
    // close box. Since act is a lambda, a failed check inside it leaves the lambda early with the
    // window still open; the result is then false, and tests that verify it fail there too.
    return in_dialog(&window, button, act).closed_by_act;
}

// What the edit field of the balance box shows, which may be typed text that is in no entry. This
// is the text a dialog takes over as its starting balance.
QString money_text(main_window& window) {
    return find<QComboBox>(&window, "k_money")->currentText();
}

// Select all, delete, then type, as retype does, but on the main window's box and without checking
// the outcome. Texts that are not amounts are allowed here, and several tests depend on that.
void set_money_text(main_window& window, const QString& text) {
    auto* k_money = find<QComboBox>(&window, "k_money");
    activate(k_money);
    k_money->lineEdit()->selectAll();
    QTest::keyClick(k_money->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(k_money->lineEdit(), text);
}

// The stored balances, newest first. Typing into k_money does not show up here, whereas posting
// from a dialog puts a new entry at the front.
QStringList balances(main_window& window) {
    return entries(find<QComboBox>(&window, "k_money"));
}

// One row for each window in its freshly opened state. focus lists the Tab stops from the selected
// control onwards, with one entry for every stop, so a date box appears three times. grids names
// the tables whose captions, widths and contents are checked.
struct prepared_dialog {
    const char* name; // the dialog's, naming the row too
    const char* button;
    const char* caption;
    int width, height; // twips
    const char* selected;
    QStringList focus;
    QStringList grids;
    const char* return_tip;
};

// One row for each window's geometry. A control without an object name, such as a caption or a
// frame, is given a null name and found by its text; a box or grid without a text of its own has a
// null caption.
struct dialog_layout {
    const char* name;
    const char* button;
    std::vector<laid_out> controls;
};

// One buy of 1,000 shares at 1,000 yen under a given setting. buy holds the expected figures in
// the order of buy_labels, and after is the balance left from 2,000,000, written with separators
// as the grid shows it.
struct worked_buy_case {
    const char* name;
    bool sotozei, limit;
    QStringList buy;
    const char* after;
};

// One sale of the position in the worked ledger. The switches are stored in the ledger before the
// window opens, sell_limit is clicked in the window, and price is typed as it stands, separators
// included. total_tax and total_profit are the running totals after posting, which start from 0
// here.
struct worked_sale_case {
    const char* name;
    std::uint8_t tax_sw, sotozei_sw;
    bool sell_limit;
    const char* price;
    QStringList buy, sell;
    const char* after;
    const char* total_tax;
    std::int32_t total_profit;
};

// A calculation that must not complete. texts pairs a box's object name with the text typed into
// it, in typing order; boxes left out keep what the window opened with.
struct failing_run {
    const char* name;
    const char* button;
    std::vector<std::pair<const char*, const char*>> texts;
};

// A calculation that does complete but is then thrown away, by the close box when close_box is set
// and by the cancel button otherwise.
struct dropped_run {
    const char* name;
    const char* button;
    std::vector<std::pair<const char*, const char*>> texts;
    bool close_box;
};

// One movement of cash from a balance of 100,000. option is the radio button to choose, and
// in_flag the direction the ledger keeps afterwards: 255 for a deposit, 0 for a withdrawal.
struct cash_move {
    const char* name;
    const char* option;
    const char* amount;
    const char* after;
    std::uint8_t in_flag;
};

} // namespace

// The cases of the data-driven tests.
Q_DECLARE_METATYPE(prepared_dialog)
Q_DECLARE_METATYPE(dialog_layout)
Q_DECLARE_METATYPE(worked_buy_case)
Q_DECLARE_METATYPE(worked_sale_case)
Q_DECLARE_METATYPE(failing_run)
Q_DECLARE_METATYPE(dropped_run)
Q_DECLARE_METATYPE(cash_move)

class trade_windows_test : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after every test function and every data row, so each
    // row gets a fresh watch and a complaint is reported against the row that caused it.
    void init() { watchdog::start(); }
    void cleanup() { QVERIFY2(watchdog::check().isEmpty(), qPrintable(watchdog::check())); }

    // Qt Test runs the function ending in _data first to build the rows, then the test of the same
    // name once per row. Sizes are in twips; a height is that of the window's controls plus the
    // band on top, such as 2595 + 840 = 3435 for in_out.
    void each_dialog_opens_prepared_data() {
        add_rows<prepared_dialog>({
            {"in_out",
             "k_input",
             "入出金",
             2595,
             2595 + 840, // the band of dates above the window's controls
             "k_output_0",
             {"k_output_0", "l_add_cash", "k_keisan", "k_cancel", "cash_fig", "l_date", "l_date",
              "l_date"}, // Tab steps through the date's year, month and day
             {"cash_fig"},
             "現金残高に記録します"},
            {"buy",
             "k_kai",
             "買い付け",
             2610,
             3930 + 1560, // the band of security and dates, four rows in a narrow window
             "k_buy_sw_0",
             {"k_buy_sw_0", "l_cost", "l_numral", "k_keisan", "buy_fig", "k_cancel", "cash_fig",
              "l_code", "l_name", "l_date", "l_date", "l_date"},
             {"buy_fig", "cash_fig"},
             "計算結果を現金残高に記録します"},
            {"sell",
             "k_uri",
             "売り付け",
             5145,
             4455 + 840, // the sale's target below, the band, two rows in a wide window
             "k_buy_sw_0",
             {"k_buy_sw_0", "l_buy_money", "l_buy_num", "k_sell_sw_0", "l_sell_money", "k_keisan",
              "buy_fig", "sell_fig", "k_cancel", "cash_fig", "l_target", "k_reverse", "k_table",
              "l_code", "l_name", "l_date", "l_date", "l_date"},
             {"buy_fig", "sell_fig", "cash_fig"},
             "現金残高を記録します"},
        });
    }

    void each_dialog_opens_prepared() {
        QFETCH(prepared_dialog, c);
        session s(worked_ledger());
        // Typed without separators: the cash grid shows it as typed until a run fills it.
        set_money_text(*s.window, QStringLiteral("1500000"));
        // The checks run inside the lambda because the window exists only while with_dialog is
        // running. They end with Escape, so closed is true only if every check before it passed
        // and Escape did close the window.
        const bool closed = with_dialog(*s.window, c.button, [&](QWidget* dialog) {
            QCOMPARE(dialog->objectName(), QString::fromLatin1(c.name));
            QCOMPARE(dialog->windowTitle(), QString::fromUtf8(c.caption));
            QCOMPARE(dialog->size(), QSize(twips_to_px(c.width), twips_to_px(c.height)));
            // Equal minimum and maximum sizes mean that the user cannot resize the window. The
            // controls are placed at fixed positions, so there would be nothing to gain from a
            // larger one.
            QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
            QVERIFY(!(dialog->windowFlags() & Qt::WindowMinMaxButtonsHint));

            QCOMPARE(dialog->focusWidget(), find<QWidget>(dialog, c.selected));
            QVERIFY(find<QAbstractButton>(dialog, c.selected)->isChecked());
            if (std::string_view(c.name) == "sell")
                QVERIFY(find<QAbstractButton>(dialog, "k_sell_sw_0")->isChecked());
            // k_return is disabled, so Tab passes it by.
            QCOMPARE(tab_order(dialog, static_cast<int>(c.focus.size()) + 1),
                     c.focus + QStringList{c.focus.front()});

            for (const QString& name : c.grids) {
                auto* grid = find<QTableWidget>(dialog, qPrintable(name));
                const QStringList& labels = name == "cash_fig"  ? cash_labels
                                            : name == "buy_fig" ? buy_labels
                                                                : sell_labels;
                // Before any run the figures are all empty except the first cash row, which
                // repeats the main window's balance text unchanged: "1500000", not "1,500,000".
                QCOMPARE(column(grid, 0), labels);
                QStringList expected(labels.size(), QString());
                if (name == "cash_fig") expected[0] = QStringLiteral("1500000");
                QCOMPARE(column(grid, 1), expected);
                QCOMPARE(grid->columnWidth(0), twips_to_px(name == "cash_fig" ? 980 : 1200));
                QCOMPARE(grid->columnWidth(1), twips_to_px(1100));
                QCOMPARE(grid->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
                QCOMPARE(grid->item(0, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
                // Every row and both columns fit in the grid's size.
                const int last = grid->rowCount() - 1;
                // The bottom edge of the last row must lie inside the viewport, and below the
                // right edge of column 1 likewise. Otherwise scroll bars would appear or figures
                // would be cut off, which the cell texts alone would not reveal.
                QVERIFY(grid->rowViewportPosition(last) + grid->rowHeight(last) <=
                        grid->viewport()->height());
                QVERIFY(grid->columnViewportPosition(1) + grid->columnWidth(1) <=
                        grid->viewport()->width());
            }
            auto* cash_fig = find<QTableWidget>(dialog, "cash_fig");
            // The cash grid has to be a direct child of its titled frame. The layout rows count on
            // it, since they give the grid's position from the frame's corner.
            auto* frame = qobject_cast<QGroupBox*>(cash_fig->parentWidget());
            QVERIFY(frame);
            QCOMPARE(frame->title(), QStringLiteral("現金残高"));

            auto* k_return = find<QPushButton>(dialog, "k_return");
            QVERIFY(!k_return->isEnabled());
            QCOMPARE(k_return->text(), QStringLiteral("決定(&X)"));
            QCOMPARE(k_return->toolTip(), QString::fromUtf8(c.return_tip));
            auto* k_cancel = find<QPushButton>(dialog, "k_cancel");
            QCOMPARE(k_cancel->text(), QStringLiteral("取消(&D)"));
            QCOMPARE(k_cancel->toolTip(), QStringLiteral("計算結果を忘れます"));
            // With a default button, Enter in a text box would press it. Every push button of the
            // window must therefore have both default and autoDefault off, as QPushButton turns
            // autoDefault on by itself inside a dialog.
            for (auto* button : dialog->findChildren<QPushButton*>())
                QVERIFY(!button->isDefault() && !button->autoDefault());
            // Escape is the cancel button: the window closes with nothing recorded.
            QTest::keyClick(dialog, Qt::Key_Escape);
            settle();
            QVERIFY(!dialog->isVisible());
        });
        QVERIFY(closed);
    }

    // The band's labels: a trade's dates are 約定日 and 受渡日; a deposit or withdrawal is no
    // trade, and its dates are 入出金日 and 決済日.
    void the_bands_dates_are_labelled_for_what_the_window_records_data() {
        // These rows are plain columns instead of a struct, so the names given here must match
        // those in the QFETCH calls of the test.
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("in_out") << QStringLiteral("k_input")
                                << QStringList{QStringLiteral("入出金日"),
                                               QStringLiteral("決済日")};
        for (const char* opener : {"k_kai", "k_uri"})
            QTest::newRow(opener) << QString::fromLatin1(opener)
                                  << QStringList{QStringLiteral("コード"), QStringLiteral("銘柄名"),
                                                 QStringLiteral("約定日"),
                                                 QStringLiteral("受渡日")};
    }

    void the_bands_dates_are_labelled_for_what_the_window_records() {
        QFETCH(QString, opener);
        QFETCH(QStringList, labels);
        session s(worked_ledger());
        QStringList shown;
        with_dialog(*s.window, qPrintable(opener), [&](QWidget* dialog) {
            auto* band = find<QWidget>(dialog, "trade_band");
            // Captions carry no object name, which is how they are told apart from labels that
            // show a state, such as t_steps. A caption given an object name would drop out of this
            // list and fail the comparison.
            for (const QLabel* label : band->findChildren<QLabel*>())
                if (label->objectName().isEmpty()) shown << label->text();
        });
        QCOMPARE(shown, labels);
    }

    // Each rectangle is left, top, width and height in twips, measured from the control's parent.
    // The cash grid therefore sits at 120, 240 inside a frame that itself starts at 1200 in the
    // deposit window. The sale's target row is centred on one line: l_target at 3998 with height
    // 300 and the buttons at 3960 with height 375 both have their middle near 4148.
    void each_dialog_is_laid_out_as_designed_data() {
        add_rows<dialog_layout>({
            {"in_out",
             "k_input",
             {{"k_output_0", "入金", {360, 120, 735, 180}},
              {"k_output_1", "出金", {1440, 120, 735, 180}},
              {nullptr, "金額を入れて下さい", {120, 480, 1575, 255}},
              {"l_add_cash", nullptr, {240, 840, 1335, 270}},
              {"k_keisan", "計算(&C)", {1680, 720, 855, 375}},
              {nullptr, "現金残高", {120, 1200, 2415, 855}},
              {"cash_fig", nullptr, {120, 240, 2175, 555}},
              {"k_return", "決定(&X)", {120, 2160, 855, 375}},
              {"k_cancel", "取消(&D)", {1560, 2160, 855, 375}}}},
            {"buy",
             "k_kai",
             {{"k_buy_sw_0", "成り行き", {360, 120, 975, 180}},
              {"k_buy_sw_1", "指値", {1680, 120, 735, 180}},
              {nullptr, "単価", {120, 480, 375, 255}},
              {"l_cost", nullptr, {600, 480, 975, 270}},
              {nullptr, "株数", {120, 840, 375, 255}},
              {"l_numral", nullptr, {600, 840, 975, 270}},
              {"k_keisan", "計算(&C)", {1680, 720, 855, 375}},
              {"buy_fig", nullptr, {120, 1200, 2415, 1245}},
              {nullptr, "現金残高", {120, 2520, 2415, 900}},
              {"cash_fig", nullptr, {120, 240, 2175, 555}},
              {"k_return", "決定(&X)", {120, 3480, 855, 375}},
              {"k_cancel", "取消(&D)", {1560, 3480, 855, 375}}}},
            {"sell",
             "k_uri",
             {{nullptr, "買い付け", {120, 120, 2415, 1335}},
              {"k_buy_sw_0", "成り行き", {360, 240, 975, 180}},
              {"k_buy_sw_1", "指値", {1560, 240, 735, 180}},
              {nullptr, "単価", {240, 600, 375, 255}},
              {"l_buy_money", nullptr, {720, 600, 1575, 300}},
              {nullptr, "株数", {240, 960, 375, 255}},
              {"l_buy_num", nullptr, {720, 960, 1575, 300}},
              {nullptr, "売り付け", {2640, 120, 2415, 855}},
              {"k_sell_sw_0", "成り行き", {240, 240, 975, 180}},
              {"k_sell_sw_1", "指値", {1440, 240, 735, 180}},
              {nullptr, "単価", {120, 480, 375, 255}},
              {"l_sell_money", nullptr, {720, 480, 1575, 270}},
              {"k_keisan", "計算(&C)", {2760, 1080, 1215, 375}},
              {"buy_fig", nullptr, {120, 1560, 2415, 1215}},
              {"sell_fig", nullptr, {2640, 1560, 2415, 1695}},
              {nullptr, "現金残高", {120, 2880, 2415, 975}},
              {"cash_fig", nullptr, {120, 240, 2175, 555}},
              {"k_return", "決定(&X)", {2640, 3480, 855, 375}},
              {"k_cancel", "取消(&D)", {4200, 3480, 855, 375}},
              // The sale's target, in a row below.
              {nullptr, "目標利益", {120, 4020, 855, 255}},
              {"l_target", nullptr, {960, 3998, 1335, 300}},
              {nullptr, "円", {2325, 4020, 255, 255}},
              {"k_reverse", "逆算(&R)", {2640, 3960, 855, 375}},
              {"k_table", "価格表(&T)", {4200, 3960, 855, 375}}}},
        });
    }

    void each_dialog_is_laid_out_as_designed() {
        QFETCH(dialog_layout, c);
        session s(worked_ledger());
        with_dialog(*s.window, c.button, [&](QWidget* dialog) {
            // All differences are collected and joined into the failure message, so one run shows
            // every control that is out of place.
            const QStringList differences = layout_differences(dialog, c.controls);
            QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("; "))));
            // Every control of the window sits in the body below the band, none beside it.
            QStringList own;
            // Only direct children count, and child windows such as open dialogs are skipped. A
            // control added to the dialog itself instead of to body would turn up in this list. It
            // is sorted because the order of children follows their creation.
            for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!child->isWindow()) own << child->objectName();
            own.sort();
            QCOMPARE(own, QStringList({"body", "trade_band"}));
            auto* band = find<QWidget>(dialog, "trade_band");
            auto* body = find<QWidget>(dialog, "body");
            // The body fills exactly what the band leaves, at full width. Since the window's
            // height is fixed, a band of a different height would change the body's and fail here.
            QCOMPARE(body->geometry(),
                     QRect(0, band->height(), dialog->width(), dialog->height() - band->height()));
            for (const laid_out& control : c.controls)
                if (control.name)
                    QVERIFY2(body->isAncestorOf(find<QWidget>(dialog, control.name)), control.name);
            // The band's captions are shown whole.
            for (const QLabel* label : band->findChildren<QLabel*>())
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <=
                             label->contentsRect().width(),
                         qPrintable(label->text()));
        });
    }

    // Each total is the shares plus fee plus consumption tax, and the balance is 2,000,000 less
    // that total: 1,000,000 + 1,400 + 70 = 1,001,470 leaves 998,530. The limit order costs 2,000
    // in fees instead of 1,400. At 1,004 two such fees would be covered exactly, and the
    // break-even shown is the next yen, 1,005.
    void worked_buys_data() {
        add_rows<worked_buy_case>({
            {"market", false, false, worked_buy, "998,600"},
            {"consumption tax added",
             true,
             false,
             {"1,001,470", "1,000,000", "1,400", "70", "1,003"},
             "998,530"},
            {"limit order",
             false,
             true,
             {"1,002,000", "1,000,000", "2,000", "0", "1,005"},
             "998,000"},
        });
    }

    void worked_buys() {
        QFETCH(worked_buy_case, c);
        global_ram ram = worked_ledger();
        // The stored buy is cleared first, so that the 1,000 and 1,000 found at the end can only
        // have come from confirming this window.
        ram.buy_money_hist[0] = 0;
        ram.buy_num_hist[0] = 0;
        ram.sotozei_sw = c.sotozei ? 1 : 0;
        session s(ram);
        const bool closed = with_dialog(*s.window, "k_kai", [&](QWidget* dialog) {
            type(dialog, "l_cost", QStringLiteral("1000"));
            type(dialog, "l_numral", QStringLiteral("1000"));
            if (c.limit) click(dialog, "k_buy_sw_1");
            click(dialog, "k_keisan");
            QCOMPARE(values(dialog, "buy_fig"), c.buy);
            QCOMPARE(values(dialog, "cash_fig"), QStringList({"2,000,000", c.after}));
            QVERIFY(return_enabled(dialog));
            click(dialog, "k_return");
        });
        QVERIFY(closed);
        // Confirming puts the new balance in front and keeps the old one behind it, and the box
        // then shows the new one. The buy is stored as well, as price and count in entry 0, where
        // the sell window will offer it.
        QCOMPARE(balances(*s.window).mid(0, 2), QStringList({c.after, "2,000,000"}));
        QCOMPARE(money_text(*s.window), QString::fromUtf8(c.after));
        QCOMPARE(s.window->ram().buy_money_hist[0], 1000);
        QCOMPARE(s.window->ram().buy_num_hist[0], 1000);
    }

    // A buy that takes the balance below zero says so before it is posted and asks: going back
    // leaves the window open with nothing recorded, going on posts it. Nothing is refused.
    void a_buy_below_zero_cash_asks_before_it_is_posted() {
        session s(worked_ledger());
        QStringList asked;
        // Arms the reply to the next message box. This has to happen before the click that raises
        // the box, because the click does not return until the box is answered. button is captured
        // by value, as the call to answer is over by the time the box appears, while asked is
        // shared and gathers both texts.
        const auto answer = [&asked](const char* button) {
            when_modal([&asked, button](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box);
                QCOMPARE(box->objectName(), QStringLiteral("cash_below_zero"));
                asked << box->text();
                find<QPushButton>(box, button)->click();
            });
        };
        const bool closed = with_dialog(*s.window, "k_kai", [&](QWidget* dialog) {
            type(dialog, "l_cost", QStringLiteral("3000"));
            type(dialog, "l_numral", QStringLiteral("1000"));
            click(dialog, "k_keisan");
            // 3,000,000 for the shares plus a fee of 3,000 is 3,003,000, which takes 2,000,000
            // down to -1,003,000. The calculation itself shows the negative balance without
            // asking; the question comes with k_return.
            QCOMPARE(values(dialog, "cash_fig"), QStringList({"2,000,000", "-1,003,000"}));
            answer("no");
            click(dialog, "k_return");
            QVERIFY(dialog->isVisible());
            QCOMPARE(s.window->ram().cash_hist[0], 2000000);
            answer("yes");
            click(dialog, "k_return");
        });
        QVERIFY(closed);
        // Two clicks on k_return must have asked twice: answering "no" the first time does not
        // settle the matter for the second.
        QCOMPARE(asked.size(), 2);
        QVERIFY2(asked[0].contains(QStringLiteral("マイナス")) &&
                     asked[0].contains(QStringLiteral("-1,003,000")),
                 qPrintable(asked[0]));
        QCOMPARE(s.window->ram().cash_hist[0], -1003000);
    }

    // Withholding, step by step: 1,100,000 less the 1,400 fee less the cost of 1,001,400 is a gain
    // of 97,200; tax at 10 % is 9,720, leaving 87,480, or 8.74 % of the cost. The balance grows by
    // 1,100,000 - 1,400 - 9,720 = 1,088,880. With tax_sw 1 the same tax is shown and totalled but
    // not taken off, and the gain of 97,200 goes into total_profit. A loss of 52,800 carries no
    // tax.
    void worked_sales_data() {
        add_rows<worked_sale_case>({
            {"withholding",
             0,
             0,
             false,
             "1100",
             worked_buy,
             {"1,088,880", "1,100,000", "1,400", "0", "9,720", "87,480", "8.74 %"},
             "3,088,880",
             "9,720",
             0},
            {"own tax return",
             1,
             0,
             false,
             "1100",
             worked_buy,
             {"1,098,600", "1,100,000", "1,400", "0", "9,720", "97,200", "9.71 %"},
             "3,098,600",
             "9,720",
             97200},
            {"loss",
             0,
             0,
             false,
             "950",
             worked_buy,
             {"948,600", "950,000", "1,400", "0", "0", "-52,800", "-5.27 %"},
             "2,948,600",
             "0",
             0},
            {"consumption tax added",
             0,
             1,
             false,
             "1100",
             {"1,001,470", "1,000,000", "1,400", "70", "1,003"},
             {"1,088,824", "1,100,000", "1,400", "70", "9,706", "87,354", "8.72 %"},
             "3,088,824",
             "9,706",
             0},
            {"limit sale typed with separators",
             0,
             0,
             true,
             "1,100",
             worked_buy,
             {"1,088,340", "1,100,000", "2,000", "0", "9,660", "86,940", "8.68 %"},
             "3,088,340",
             "9,660",
             0},
        });
    }

    void worked_sales() {
        QFETCH(worked_sale_case, c);
        global_ram ram = worked_ledger();
        ram.tax_sw = c.tax_sw;
        ram.sotozei_sw = c.sotozei_sw;
        session s(ram);
        const bool closed = with_dialog(*s.window, "k_uri", [&](QWidget* dialog) {
            // Only the sale price is typed. The position comes from entry 0 of the buy history,
            // which the window has already filled in as 1,000 shares at 1,000 yen.
            type(dialog, "l_sell_money", QString::fromUtf8(c.price));
            if (c.sell_limit) click(dialog, "k_sell_sw_1");
            click(dialog, "k_keisan");
            QCOMPARE(values(dialog, "buy_fig"), c.buy);
            QCOMPARE(values(dialog, "sell_fig"), c.sell);
            QCOMPARE(values(dialog, "cash_fig"), QStringList({"2,000,000", c.after}));
            click(dialog, "k_return");
        });
        QVERIFY(closed);
        QCOMPARE(money_text(*s.window), QString::fromUtf8(c.after));
        QCOMPARE(find<QLineEdit>(s.window.get(), "t_total_tax")->text(),
                 QString::fromUtf8(c.total_tax));
        // Confirming a sale updates three things: the balance, the tax total shown in the main
        // window and total_profit in the ledger. total_profit moves only in the row with tax_sw 1;
        // the others expect it to stay 0.
        QCOMPARE(s.window->ram().total_profit, c.total_profit);
    }

    // The order types of the two sides are independent. A limit buy raises the cost to 1,002,000
    // while the market sale still pays 1,400, so the gain is 1,098,600 - 1,002,000 = 96,600 and
    // the tax 9,660.
    void a_buy_position_bought_as_a_limit_order() {
        session s(worked_ledger());
        with_dialog(*s.window, "k_uri", [&](QWidget* dialog) {
            click(dialog, "k_buy_sw_1");
            type(dialog, "l_sell_money", QStringLiteral("1100"));
            click(dialog, "k_keisan");
            QCOMPARE(values(dialog, "buy_fig"),
                     QStringList({"1,002,000", "1,000,000", "2,000", "0", "1,005"}));
            QCOMPARE(values(dialog, "sell_fig"), QStringList({"1,088,940", "1,100,000", "1,400",
                                                              "0", "9,660", "86,940", "8.68 %"}));
        });
    }

    // Amounts are kept in 32 bits, up to 2,147,483,647. A buy of 1,000 shares at 3,000,000 comes
    // to 3,000,000,000 and is beyond that, and so is a deposit of 2,147,483,647 on top of
    // 2,000,000. The other rows fail on a text that is empty, not a number, or a count of zero.
    void runs_that_fail_show_nothing_and_keep_confirm_disabled_data() {
        add_rows<failing_run>({
            {"buy, empty texts", "k_kai", {{"l_cost", ""}, {"l_numral", ""}}},
            {"buy, count 0", "k_kai", {{"l_cost", "1000"}, {"l_numral", "0"}}},
            {"buy, letter O in the price", "k_kai", {{"l_cost", "1O00"}, {"l_numral", "1000"}}},
            {"buy, amount beyond range", "k_kai", {{"l_cost", "3000000"}, {"l_numral", "1000"}}},
            {"sell, empty sale price", "k_uri", {{"l_sell_money", ""}}},
            {"sell, count 0", "k_uri", {{"l_buy_num", "0"}, {"l_sell_money", "1100"}}},
            {"deposit, empty amount", "k_input", {{"l_add_cash", ""}}},
            {"deposit, not a number", "k_input", {{"l_add_cash", "12a"}}},
            {"deposit, balance beyond range", "k_input", {{"l_add_cash", "2147483647"}}},
        });
    }

    void runs_that_fail_show_nothing_and_keep_confirm_disabled() {
        QFETCH(failing_run, c);
        session s(worked_ledger());
        with_dialog(*s.window, c.button, [&](QWidget* dialog) {
            for (const auto& [name, text] : c.texts) type(dialog, name, QString::fromUtf8(text));
            click(dialog, "k_keisan");
            // Every grid of the window is looked at, whichever window it is. After a failed first
            // run all figures stay empty but the opening balance in the first cash row.
            for (const QTableWidget* grid : dialog->findChildren<QTableWidget*>()) {
                QStringList expected(grid->rowCount(), QString());
                if (grid->objectName() == "cash_fig") expected[0] = QStringLiteral("2,000,000");
                QCOMPARE(column(grid, 1), expected);
            }
            QVERIFY(!return_enabled(dialog));
            click(dialog, "k_return"); // disabled: nothing happens
            QVERIFY(dialog->isVisible());
        });
        global_ram expected = worked_ledger();
        expected.in_flag = 255; // the deposit run stores its choice first
        // The whole ledger is compared as text, so a failed run that touched any stored field
        // would show, not just one that moved the balance.
        QCOMPARE(ledger_text(s.window->ram()), ledger_text(expected));
    }

    // The trade and the balance are calculated separately. With a balance that cannot be read the
    // trade's own figures still appear, but the new balance stays empty, the typed text remains in
    // its row, and there is nothing that could be confirmed. A deposit has no figures of its own
    // to show.
    void a_balance_box_that_is_not_a_number() {
        session s(worked_ledger());
        set_money_text(*s.window, QStringLiteral("2,000,000 yen"));
        const QStringList untouched_cash{"2,000,000 yen", ""};
        with_dialog(*s.window, "k_kai", [&](QWidget* dialog) {
            type(dialog, "l_cost", QStringLiteral("1000"));
            type(dialog, "l_numral", QStringLiteral("1000"));
            click(dialog, "k_keisan");
            QCOMPARE(values(dialog, "buy_fig"), worked_buy);
            QCOMPARE(values(dialog, "cash_fig"), untouched_cash);
            QVERIFY(!return_enabled(dialog));
        });
        with_dialog(*s.window, "k_uri", [&](QWidget* dialog) {
            type(dialog, "l_sell_money", QStringLiteral("1100"));
            click(dialog, "k_keisan");
            QCOMPARE(values(dialog, "buy_fig"), worked_buy);
            QCOMPARE(values(dialog, "sell_fig").front(), QStringLiteral("1,088,880"));
            QCOMPARE(values(dialog, "cash_fig"), untouched_cash);
            QVERIFY(!return_enabled(dialog));
        });
        with_dialog(*s.window, "k_input", [&](QWidget* dialog) {
            type(dialog, "l_add_cash", QStringLiteral("25000"));
            click(dialog, "k_keisan");
            QCOMPARE(values(dialog, "cash_fig"), untouched_cash);
            QVERIFY(!return_enabled(dialog));
        });
    }

    // A failed run does not take back the last complete one. k_return stays enabled and posts the
    // result of that complete run, not the texts now in the boxes.
    void a_failing_run_after_a_complete_one_keeps_what_the_complete_one_left() {
        session s(worked_ledger());
        // Buy: the second run fails at its share count and shows nothing.
        const bool bought = with_dialog(*s.window, "k_kai", [&](QWidget* dialog) {
            type(dialog, "l_cost", QStringLiteral("1000"));
            type(dialog, "l_numral", QStringLiteral("1000"));
            click(dialog, "k_keisan");
            type(dialog, "l_cost", QStringLiteral("2000"));
            type(dialog, "l_numral", QStringLiteral("0"));
            click(dialog, "k_keisan");
            QVERIFY(return_enabled(dialog));
            QCOMPARE(values(dialog, "buy_fig"), worked_buy);
            QCOMPARE(values(dialog, "cash_fig"), QStringList({"2,000,000", "998,600"}));
            click(dialog, "k_return");
        });
        QVERIFY(bought);
        QCOMPARE(money_text(*s.window), QStringLiteral("998,600"));
        // The boxes read 2,000 and 0 at the time of confirming, yet the ledger gets 1,000 and
        // 1,000, the price and count of the run that completed.
        QCOMPARE(s.window->ram().buy_money_hist[0], 1000);
        QCOMPARE(s.window->ram().buy_num_hist[0], 1000);

        // Sell: the second run shows a new position, then overflows on the sale.
        const bool sold = with_dialog(*s.window, "k_uri", [&](QWidget* dialog) {
            type(dialog, "l_sell_money", QStringLiteral("1100"));
            click(dialog, "k_keisan");
            type(dialog, "l_buy_money", QStringLiteral("2000"));
            type(dialog, "l_sell_money", QStringLiteral("9999999"));
            click(dialog, "k_keisan");
            QVERIFY(return_enabled(dialog));
            // The run works from the buy to the sale. The new position at 2,000 yen is valid and
            // already shown when 9,999,999 x 1,000 goes beyond the range, so the buy grid is new
            // while the sale grid and the balance are still those of the first run.
            QCOMPARE(values(dialog, "buy_fig"),
                     QStringList({"2,002,000", "2,000,000", "2,000", "0", "2,005"}));
            QCOMPARE(values(dialog, "sell_fig")[4], QStringLiteral("9,720"));
            // 998,600 from the buy before plus the first run's proceeds of 1,088,880 makes
            // 2,087,480.
            QCOMPARE(values(dialog, "cash_fig"), QStringList({"998,600", "2,087,480"}));
            click(dialog, "k_return");
        });
        QVERIFY(sold);
        QCOMPARE(money_text(*s.window), QStringLiteral("2,087,480"));
        QCOMPARE(s.window->ram().total_tax, 9720);
    }

    void confirm_records_the_balance_last_shown() {
        session s(worked_ledger());
        with_dialog(*s.window, "k_input", [&](QWidget* dialog) {
            type(dialog, "l_add_cash", QStringLiteral("25000"));
            click(dialog, "k_keisan");
            // Amount and direction are both changed after the calculation without running it
            // again. The balance posted is still the one shown, 2,000,000 + 25,000, and not a
            // withdrawal of 99,999.
            type(dialog, "l_add_cash", QStringLiteral("99999"));
            click(dialog, "k_output_1");
            click(dialog, "k_return");
        });
        QCOMPARE(balances(*s.window).mid(0, 2), QStringList({"2,025,000", "2,000,000"}));
    }

    void cancel_and_the_close_box_record_nothing_data() {
        add_rows<dropped_run>({
            {"deposit, cancel", "k_input", {{"l_add_cash", "25000"}}, false},
            {"buy, cancel", "k_kai", {{"l_cost", "1000"}, {"l_numral", "1000"}}, false},
            {"sell, cancel", "k_uri", {{"l_sell_money", "1100"}}, false},
            {"deposit, close box", "k_input", {{"l_add_cash", "25000"}}, true},
            {"buy, close box", "k_kai", {{"l_cost", "1000"}, {"l_numral", "1000"}}, true},
            {"sell, close box", "k_uri", {{"l_sell_money", "1100"}}, true},
        });
    }

    void cancel_and_the_close_box_record_nothing() {
        QFETCH(dropped_run, c);
        global_ram ram = worked_ledger();
        // A deposit run stores its direction in the ledger even if the window is then cancelled.
        // Starting from the value for a deposit, 255, keeps that write from showing up as a
        // difference in the comparison below.
        ram.in_flag = 255;
        session s(ram);
        const std::string before = ledger_text(s.window->ram());
        const bool closed = with_dialog(*s.window, c.button, [&](QWidget* dialog) {
            for (const auto& [name, text] : c.texts) type(dialog, name, QString::fromUtf8(text));
            click(dialog, "k_keisan");
            // The run must have succeeded before the window is dropped; otherwise the test would
            // pass simply because there was nothing to record.
            QVERIFY(return_enabled(dialog));
            if (c.close_box)
                dialog->close();
            else
                click(dialog, "k_cancel");
        });
        QVERIFY(closed);
        QCOMPARE(ledger_text(s.window->ram()), before);
        QCOMPARE(money_text(*s.window), QStringLiteral("2,000,000"));
    }

    // The ten prices and ten counts are all different within their lists, so a wrong order or a
    // missing entry cannot go unnoticed.
    void the_sell_lists_offer_the_ten_newest_buys() {
        global_ram ram = worked_ledger();
        ram.buy_money_hist = {1000, 2500, 310, 4, 50, 600, 7000, 80000, 9, 1234567};
        ram.buy_num_hist = {1000, 200, 3000, 40, 500, 6, 70, 800, 9000, 100};
        session s(ram);
        with_dialog(*s.window, "k_uri", [&](QWidget* dialog) {
            auto* l_buy_money = find<QComboBox>(dialog, "l_buy_money");
            auto* l_buy_num = find<QComboBox>(dialog, "l_buy_num");
            QCOMPARE(entries(l_buy_money), QStringList({"1,000", "2,500", "310", "4", "50", "600",
                                                        "7,000", "80,000", "9", "1,234,567"}));
            QCOMPARE(entries(l_buy_num), QStringList({"1,000", "200", "3,000", "40", "500", "6",
                                                      "70", "800", "9,000", "100"}));
            QCOMPARE(l_buy_money->currentText(), QStringLiteral("1,000"));
            QCOMPARE(l_buy_num->currentText(), QStringLiteral("1,000"));
            // An older buy's price and count are chosen one by one.
            for (int i = 0; i < 2; ++i) QTest::keyClick(l_buy_money, Qt::Key_Down);
            QCOMPARE(l_buy_money->currentText(), QStringLiteral("310"));
            QCOMPARE(l_buy_num->currentText(), QStringLiteral("1,000"));
            type(dialog, "l_sell_money", QStringLiteral("400"));
            click(dialog, "k_keisan");
            QCOMPARE(values(dialog, "buy_fig")[1], QStringLiteral("310,000"));
            QCOMPARE(values(dialog, "sell_fig")[1], QStringLiteral("400,000"));
            // A price in no entry is taken as typed.
            type(dialog, "l_buy_money", QStringLiteral("1,111"));
            click(dialog, "k_keisan");
            QCOMPARE(values(dialog, "buy_fig")[1], QStringLiteral("1,111,000"));
        });
    }

    // Each typed text is the beginning of an entry: "2" of 2,000,000, "10" of 100 and "1" of
    // 1,000. An editable combo box completes such input by default, which would silently turn it
    // into another amount. Taken as typed, the buy is 10 x 1 = 10 and the sale 10 x 1,100 =
    // 11,000.
    void typed_texts_are_taken_as_typed_not_completed_to_an_entry() {
        session s(worked_ledger()); // entries 1 to 9 of the count list read 100
        set_money_text(*s.window, QStringLiteral("2"));
        QCOMPARE(money_text(*s.window), QStringLiteral("2"));
        with_dialog(*s.window, "k_uri", [&](QWidget* dialog) {
            QCOMPARE(values(dialog, "cash_fig")[0], QStringLiteral("2"));
            type(dialog, "l_buy_num", QStringLiteral("10"));
            type(dialog, "l_buy_money", QStringLiteral("1"));
            type(dialog, "l_sell_money", QStringLiteral("1100"));
            click(dialog, "k_keisan");
            QCOMPARE(values(dialog, "buy_fig")[1], QStringLiteral("10"));
            QCOMPARE(values(dialog, "sell_fig")[1], QStringLiteral("11,000"));
            QCOMPARE(values(dialog, "cash_fig")[0], QStringLiteral("2"));
        });
    }

    // Selling does not remove the buy from the history. The next sell window preselects the same
    // position and its list still has ten entries.
    void a_sold_position_is_still_offered() {
        session s(worked_ledger());
        with_dialog(*s.window, "k_uri", [&](QWidget* dialog) {
            type(dialog, "l_sell_money", QStringLiteral("1100"));
            click(dialog, "k_keisan");
            click(dialog, "k_return");
        });
        with_dialog(*s.window, "k_uri", [&](QWidget* dialog) {
            QCOMPARE(find<QComboBox>(dialog, "l_buy_money")->currentText(),
                     QStringLiteral("1,000"));
            QCOMPARE(find<QComboBox>(dialog, "l_buy_num")->currentText(), QStringLiteral("1,000"));
            QCOMPARE(find<QComboBox>(dialog, "l_buy_num")->count(), 10);
        });
    }

    void a_dialog_starts_from_the_balance_chosen_in_the_main_window() {
        global_ram ram = worked_ledger();
        // The balance to start from is in entry 2, not the newest. The 1 in the last entry marks
        // the oldest balance, so that its disappearance can be seen after posting.
        ram.cash_hist = {3088880, 998600, 2000000, 0, 0, 0, 0, 0, 0, 1};
        session s(ram);
        auto* k_money = find<QComboBox>(s.window.get(), "k_money");
        k_money->setFocus();
        for (int i = 0; i < 2; ++i) QTest::keyClick(k_money, Qt::Key_Down);
        QCOMPARE(money_text(*s.window), QStringLiteral("2,000,000"));
        with_dialog(*s.window, "k_kai", [&](QWidget* dialog) {
            QCOMPARE(values(dialog, "cash_fig"), QStringList({"2,000,000", ""}));
            type(dialog, "l_cost", QStringLiteral("1000"));
            type(dialog, "l_numral", QStringLiteral("1000"));
            click(dialog, "k_keisan");
            QCOMPARE(values(dialog, "cash_fig"), QStringList({"2,000,000", "998,600"}));
            click(dialog, "k_return");
        });
        // The new balance, 2,000,000 - 1,001,400, goes in front of all the others, and the entry
        // it was calculated from stays where it was in the order. The history holds ten, so the
        // oldest, 1, drops out.
        QCOMPARE(balances(*s.window), QStringList({"998,600", "3,088,880", "998,600", "2,000,000",
                                                   "0", "0", "0", "0", "0", "0"}));
        QCOMPARE(money_text(*s.window), QStringLiteral("998,600"));
    }

    // The sign of the amount and the direction combine: a deposit of -500 lowers 100,000 to 99,500
    // and a withdrawal of -500 raises it to 100,500. in_flag follows the radio button, not the
    // sign.
    void deposits_and_withdrawals_data() {
        add_rows<cash_move>({
            {"deposit", "k_output_0", "25000", "125,000", 255},
            {"withdrawal", "k_output_1", "25000", "75,000", 0},
            {"negative deposit", "k_output_0", "-500", "99,500", 255},
            {"negative withdrawal", "k_output_1", "-500", "100,500", 0},
        });
    }

    void deposits_and_withdrawals() {
        QFETCH(cash_move, c);
        global_ram ram = worked_ledger();
        ram.cash_hist[0] = 100000;
        session s(ram);
        const bool closed = with_dialog(*s.window, "k_input", [&](QWidget* dialog) {
            click(dialog, c.option);
            type(dialog, "l_add_cash", QString::fromUtf8(c.amount));
            click(dialog, "k_keisan");
            QCOMPARE(values(dialog, "cash_fig"), QStringList({"100,000", c.after}));
            click(dialog, "k_return");
        });
        QVERIFY(closed);
        QCOMPARE(balances(*s.window).mid(0, 2), QStringList({c.after, "100,000"}));
        // The box selects the new entry itself; showing its text alone would also be possible with
        // an older entry still selected.
        QCOMPARE(find<QComboBox>(s.window.get(), "k_money")->currentIndex(), 0);
        QCOMPARE(s.window->ram().in_flag, c.in_flag);
    }

    void an_overflowing_sale_posting_keeps_the_window_open() {
        global_ram ram = worked_ledger();
        // Leaves room for another 100 in the tax total. The sale calculates normally, but its tax
        // of 9,720 no longer fits when it is posted.
        ram.total_tax = std::numeric_limits<std::int32_t>::max() - 100;
        session s(ram);
        const std::string before = ledger_text(s.window->ram());
        const bool closed = with_dialog(*s.window, "k_uri", [&](QWidget* dialog) {
            type(dialog, "l_sell_money", QStringLiteral("1100"));
            click(dialog, "k_keisan");
            QVERIFY(return_enabled(dialog));
            click(dialog, "k_return");
            QVERIFY(dialog->isVisible());
            // Posting is all or nothing. When the tax total overflows, the balance must not have
            // been added already, neither in the ledger nor in the main window's list.
            QCOMPARE(ledger_text(s.window->ram()), before);
            QCOMPARE(balances(*s.window).front(), QStringLiteral("2,000,000"));
        });
        // The window was still open when the lambda ended, and with_dialog then cancelled it. The
        // second comparison of the ledger covers that cancelling too.
        QVERIFY(!closed);
        QCOMPARE(ledger_text(s.window->ram()), before);
    }

    void a_days_trades_survive_a_restart() {
        ledger_folder folder;
        global_ram ram = default_ram();
        ram.cash_hist[0] = 2000000;
        folder.write(ram);
        {
            // The inner block ends the first window's life before the second one is built on the
            // same ledger, so what the second shows must have been stored and read back.
            main_window window(folder.ledger());
            window.show();
            settle();
            with_dialog(window, "k_kai", [&](QWidget* dialog) {
                type(dialog, "l_cost", QStringLiteral("1000"));
                type(dialog, "l_numral", QStringLiteral("1000"));
                click(dialog, "k_keisan");
                click(dialog, "k_return");
            });
            with_dialog(window, "k_uri", [&](QWidget* dialog) {
                type(dialog, "l_sell_money", QStringLiteral("1100"));
                click(dialog, "k_keisan");
                click(dialog, "k_return");
            });
            with_dialog(window, "k_input", [&](QWidget* dialog) {
                type(dialog, "l_add_cash", QStringLiteral("25000"));
                click(dialog, "k_keisan");
                click(dialog, "k_return");
            });
            window.close();
        }
        main_window window(folder.ledger());
        window.show();
        settle();
        // Newest first, the day runs backwards: 2,087,480 + 25,000 = 2,112,480 after the deposit,
        // 998,600 + 1,088,880 = 2,087,480 after the sale, 998,600 after the buy and the 2,000,000
        // it began with.
        QCOMPARE(balances(window).mid(0, 4),
                 QStringList({"2,112,480", "2,087,480", "998,600", "2,000,000"}));
        QCOMPARE(find<QLineEdit>(&window, "t_total_tax")->text(), QStringLiteral("9,720"));
        with_dialog(window, "k_uri", [&](QWidget* dialog) {
            QCOMPARE(find<QComboBox>(dialog, "l_buy_money")->currentText(),
                     QStringLiteral("1,000"));
            QCOMPARE(find<QComboBox>(dialog, "l_buy_num")->currentText(), QStringLiteral("1,000"));
        });
    }
    // The sale's target: 逆算 puts the lowest price on the steps that nets it into the sale
    // price box and calculates. 1,000 shares bought at 1,000 cost 1,001,400; at 10 % tax a net
    // of 30,000 needs a gain of 33,333, which 1,037 reaches and 1,036 does not.
    void reverse_fills_the_sale_price_and_calculates() {
        session s(worked_ledger());
        with_dialog(*s.window, "k_uri", [&](QWidget* dialog) {
            type(dialog, "l_target", QStringLiteral("30,000"));
            click(dialog, "k_reverse");
            QCOMPARE(find<QLineEdit>(dialog, "l_sell_money")->text(), QStringLiteral("1037"));
            QCOMPARE(values(dialog, "buy_fig"), worked_buy);
            // At 1,037 the gain is 1,037,000 - 1,400 - 1,001,400 = 34,200, and less 3,420 tax it
            // leaves 30,780. At 1,036 it would be 33,200 less 3,320, or 29,880, just short of
            // 30,000. The price is put in the box without a separator, while the grid writes its
            // amounts with them.
            QCOMPARE(values(dialog, "sell_fig"), QStringList({"1,032,180", "1,037,000", "1,400",
                                                              "0", "3,420", "30,780", "3.07 %"}));
            QVERIFY(find<QPushButton>(dialog, "k_return")->isEnabled());
        });
    }

    // One row for each message. The second target fails on range: at 10 % tax a net of
    // 2,000,000,000 needs a gain above 2,222,000,000, more than the 2,147,483,647 that the
    // proceeds can reach.
    void reverse_says_why_it_finds_no_price_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("target not an amount")
            << "l_target" << QStringLiteral("30k")
            << QStringLiteral("目標利益を金額で入力してください。\n"
                              "空欄のときは損益ゼロの売値を求めます。");
        QTest::newRow("target beyond any sale")
            << "l_target" << QStringLiteral("2000000000")
            << QStringLiteral("この目標利益に届く売値はありません。\n"
                              "売却代金が計算できる範囲\n"
                              "（2,147,483,647 円まで）を超えます。");
        QTest::newRow("no share count")
            << "l_buy_num" << QString()
            << QStringLiteral("買い付けの単価と株数を数字で入力してください。");
    }

    void reverse_says_why_it_finds_no_price() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        session s(worked_ledger());
        with_dialog(*s.window, "k_uri", [&](QWidget* dialog) {
            // Rows about another box get a valid target of 1 first, so that the message they meet
            // is about that box and not about the target.
            if (box != QStringLiteral("l_target")) type(dialog, "l_target", QStringLiteral("1"));
            if (text.isEmpty()) {
                auto* combo = find<QComboBox>(dialog, qPrintable(box));
                combo->lineEdit()->clear();
            } else {
                type(dialog, qPrintable(box), text);
            }
            QString shown;
            // The handler is armed before the click and must press OK, since the message box holds
            // up the click until it is closed. The text is copied out because the box may be gone
            // by the time it is compared.
            when_modal([&](QWidget* modal) {
                auto* note = qobject_cast<QMessageBox*>(modal);
                QVERIFY(note);
                shown = note->text();
                QCOMPARE(note->windowTitle(), QStringLiteral("売り付け"));
                note->button(QMessageBox::Ok)->click();
            });
            click(dialog, "k_reverse");
            QCOMPARE(shown, message);
            // A search without a result leaves the window as it was: no price filled in, no sale
            // figures and nothing to confirm.
            QCOMPARE(find<QLineEdit>(dialog, "l_sell_money")->text(), QString());
            QCOMPARE(values(dialog, "sell_fig"), QStringList(sell_labels.size(), QString()));
            QVERIFY(!find<QPushButton>(dialog, "k_return")->isEnabled());
        });
    }

    // 価格表 opens the exit table of the position typed, marked at the price for the target.
    void the_price_table_opens_for_the_position() {
        session s(worked_ledger());
        with_dialog(*s.window, "k_uri", [&](QWidget* dialog) {
            type(dialog, "l_target", QStringLiteral("30000"));
            // The checks inside the handler count only if the table really opens. seen is verified
            // after the click, so that a button that does nothing cannot pass.
            bool seen = false;
            when_modal([&](QWidget* table) {
                seen = true;
                QCOMPARE(table->objectName(), QStringLiteral("exit_table"));
                QAbstractItemModel* model = find<QTableView>(table, "exit_view")->model();
                // The table has the wanted price in the middle, at row 10, with ten steps on
                // either side. Prices fall from top to bottom: 1,047 is ten yen above 1,037 and
                // 1,027 ten below.
                QCOMPARE(model->rowCount(), 21);
                const auto cell = [model](int row, int col) {
                    return model->index(row, col).data().toString();
                };
                QCOMPARE(cell(0, 0), QStringLiteral("1,047"));
                QCOMPARE(cell(20, 0), QStringLiteral("1,027"));
                QStringList wanted;
                for (int col = 0; col < model->columnCount(); ++col) wanted << cell(10, col);
                // The marked row repeats the figures that 逆算 gives for the same target, so the two
                // ways to a price must agree. The mark is in the last column, and the row above it
                // has none.
                QCOMPARE(wanted, QStringList({"1,037", "1,032,180", "1,400", "3,420", "30,780",
                                              "3.07 %", "◀ 目標"}));
                QVERIFY(model->index(10, 0).data(Qt::FontRole).value<QFont>().bold());
                QVERIFY(cell(9, 6).isEmpty());
                qobject_cast<QDialog*>(table)->accept();
            });
            click(dialog, "k_table");
            QVERIFY(seen);
            QVERIFY(dialog->isVisible());
        });
    }

    // The steps follow the security in the band, as the journal keeps it. 1,000 shares bought
    // at 4,000 cost 4,004,000; a net of 30,000 is first reached at 4,042, which only the finer
    // steps carry; on the ordinary ones (5 yen there) it is 4,045.
    void reverse_takes_the_steps_of_the_security_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("price");
        QTest::newRow("marked TOPIX500") << QStringLiteral("7203") << QStringLiteral("4042");
        QTest::newRow("marked, typed in small letters")
            << QStringLiteral("130a") << QStringLiteral("4042");
        QTest::newRow("not marked") << QStringLiteral("8306") << QStringLiteral("4045");
        QTest::newRow("unknown to the journal") << QStringLiteral("9984") << QStringLiteral("4045");
        QTest::newRow("no security") << QString() << QStringLiteral("4045");
        QTest::newRow("not a code") << QStringLiteral("72") << QStringLiteral("4045");
    }

    void reverse_takes_the_steps_of_the_security() {
        QFETCH(QString, code);
        QFETCH(QString, price);
        session s(position_at_4000());
        // The journal has to be there before it is used: book() is dereferenced in the lines that
        // follow, and this check leaves the test if it is null.
        QVERIFY(s.window->book());
        // The steps are put into the journal before the window opens. 8306 is stored as false on
        // purpose, so that an entry without the mark is tested apart from a code that has no
        // entry.
        keep_finer_steps(*s.window->book(), "7203", true);
        keep_finer_steps(*s.window->book(), "130A", true);
        keep_finer_steps(*s.window->book(), "8306", false);
        with_dialog(*s.window, "k_uri", [&](QWidget* dialog) {
            // The code is typed before k_reverse is clicked, since the search takes the steps of
            // the security in the band at that moment.
            if (!code.isEmpty()) type(dialog, "l_code", code);
            type(dialog, "l_target", QStringLiteral("30000"));
            click(dialog, "k_reverse");
            QCOMPARE(find<QLineEdit>(dialog, "l_sell_money")->text(), price);
            QVERIFY(return_enabled(dialog));
        });
    }

    // Switched in the exit table, the finer steps are kept with the band's security: the
    // table works on them at once, 逆算 follows, and so does the next sale of that security.
    // The band says so beside the code, for as long as the code is that security's.
    void the_price_table_keeps_the_steps_with_the_security() {
        session s(position_at_4000());
        QVERIFY(s.window->book());
        // The price in the row that lies exit_table_reach below the top, which is where the table
        // puts the price for the target. Reading it before and after the switch shows whether the
        // table was rebuilt.
        const auto wanted_row = [](QWidget* table) {
            QAbstractItemModel* model = find<QTableView>(table, "exit_view")->model();
            return model->index(exit_table_reach, 0).data().toString();
        };
        const auto steps_note = [](QWidget* dialog) {
            return find<QLabel>(dialog, "t_steps")->text();
        };
        with_dialog(*s.window, "k_uri", [&](QWidget* dialog) {
            type(dialog, "l_code", QStringLiteral("6758"));
            QCOMPARE(steps_note(dialog), QString());
            type(dialog, "l_target", QStringLiteral("30000"));
            bool seen = false;
            when_modal([&](QWidget* table) {
                seen = true;
                auto* k_topix500 = find<QAbstractButton>(table, "k_topix500");
                QVERIFY(!k_topix500->isChecked());
                QCOMPARE(wanted_row(table), QStringLiteral("4,045"));
                // The switch works while the table is open: the wanted price goes from 4,045 to
                // 4,042 without the table being closed and opened again.
                click(table, "k_topix500");
                QCOMPARE(wanted_row(table), QStringLiteral("4,042"));
                qobject_cast<QDialog*>(table)->accept();
            });
            click(dialog, "k_table");
            QVERIFY(seen);
            // Three places must agree after the table is closed: the journal has the mark under
            // 6758, the band shows it, and 逆算 finds 4042 with it.
            QVERIFY(finer_steps_of(*s.window->book(), "6758"));
            QCOMPARE(steps_note(dialog), QStringLiteral("TOPIX500"));
            click(dialog, "k_reverse");
            QCOMPARE(find<QLineEdit>(dialog, "l_sell_money")->text(), QStringLiteral("4042"));
        });
        // A second window, to show that the mark comes from the journal and not from the first
        // window's state. The note is checked for visibility and width as well, since a hidden or
        // cut-off label would still return its full text.
        with_dialog(*s.window, "k_uri", [&](QWidget* dialog) {
            type(dialog, "l_code", QStringLiteral("6758"));
            QCOMPARE(steps_note(dialog), QStringLiteral("TOPIX500"));
            const auto* note = find<QLabel>(dialog, "t_steps");
            QVERIFY(note->isVisible());
            QVERIFY(note->fontMetrics().horizontalAdvance(note->text()) <=
                    note->contentsRect().width());
            // 7203 has no mark in this session's journal, so the note must go away with the change
            // of code and come back when 6758 is typed again.
            type(dialog, "l_code", QStringLiteral("7203"));
            QCOMPARE(steps_note(dialog), QString());
            type(dialog, "l_code", QStringLiteral("6758"));
            bool seen = false;
            when_modal([&](QWidget* table) {
                seen = true;
                QVERIFY(find<QAbstractButton>(table, "k_topix500")->isChecked());
                qobject_cast<QDialog*>(table)->accept();
            });
            click(dialog, "k_table");
            QVERIFY(seen);
        });
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output is included below. It has to
// come after the class, whose full definition the generated code needs.
TORUMEA_UI_TEST_MAIN(trade_windows_test)
#include "trade_windows_test.moc"
