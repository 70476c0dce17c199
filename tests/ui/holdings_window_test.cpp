// The holdings window on a real journal: its rows and totals, today's price boxes kept across
// a restart, flagged holdings, a split recorded and undone, a sale started from a holding.
#include "tests/ui/text_boxes.h"
#include "tests/ui/ui_test_support.h"

#include "core/journal/journal.h"
#include "core/journal/security_steps.h"
#include "core/ledger/ledger_store.h"
#include "core/market/exit_runs.h"
#include "core/market/exit_table.h"
#include "core/numbers/number_text.h"
#include "core/platform/today.h"
#include "core/session/journal_sync.h"
#include "core/trades/cash_in.h"
#include "core/trades/posting.h"
#include "tests/core/holding_rows.h"
#include "tests/core/todays_rates.h"
#include "ui/journal/holdings_model.h"
#include "ui/journal/holdings_window.h"
#include "ui/trade/sell_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <optional>

using namespace torumea;
using namespace torumea::testing;
using namespace torumea::test_rows;

namespace {

// A journal and its ledger in a fresh folder, posted to as the program posts.
struct journal_setup {
    // The folder is declared before the other members, so it exists by the time this body asks it
    // for the ledger path. The book is an optional because it can be opened only here, once the
    // folder is known, and because restart() has to destroy and reopen it.
    journal_setup() : ram(default_ram()) {
        file_read_result found;
        store = open_ledger(ram, folder.ledger(), found);
        book.emplace(folder.path() / "k_journal.db");
    }
    // As the program posts: the journal's row first, then the ledger.
    bool post(journal_row row, std::optional<global_ram> after = std::nullopt) {
        // Without `after` the ledger state stays as it is, which suits rows such as a split that
        // move no cash. With it, the posting changes the ledger as well, as the cash for a
        // fraction does.
        const global_ram state = after.value_or(ram);
        // The row is completed from the state before and the state after the posting, so `ram`
        // must still hold the old state here. It is replaced after the row is appended and the
        // ledger saved.
        row = complete_row(std::move(row), ram, state);
        book->append(row);
        (void)save_ledger(store, state);
        ram = state;
        // The result is true on every path that gets here, which lets the callbacks in
        // posting_actions pass it straight on as "posted".
        return true;
    }
    // An undo goes through post() like other postings, so it adds a row to the journal and does
    // not remove one. It returns false when there is no change to take back.
    bool undo() {
        const std::optional<undo_change> change = next_undo_change(*book, ram);
        return change && post(change->row, change->after);
    }
    // Destroys the journal object and opens a new one on the same file, so what a test reads from
    // the book afterwards has to come from storage. The ledger state in `ram` is left alone.
    void restart() {
        book.reset();
        book.emplace(folder.path() / "k_journal.db");
    }
    ledger_folder folder;
    global_ram ram;
    ledger_store store;
    std::optional<journal> book;
};

// 7203: the worked example less a sale of 250; 8306: 100 at 800; 9999: sold beyond its shares.
void post_worked_journal(journal_setup& setup) {
    // The three buys cost 150,275 + 284,385 + 161,275 = 595,935 with their fees. Over 400 shares
    // that is 1,489.84, rounded up to a unit cost of 1,490, the figure nearly all the expected
    // values below rest on.
    setup.post(buy(0, day(2025, 4, 1), "7203", 100, 1500, 250, 25, "トヨタ自動車"));
    setup.post(buy(0, day(2025, 5, 12), "7203", 200, 1420, 350, 35, "トヨタ自動車"));
    setup.post(buy(0, day(2025, 6, 2), "7203", 100, 1610, 250, 25, "トヨタ自動車"));
    // The sale takes out 1,490 × 250 = 372,500 and the 150 shares left are carried at 1,490 × 150
    // = 223,500. That is not 595,935 − 372,500 = 223,435, because the rounded unit cost is what
    // carries on.
    setup.post(sell(0, day(2025, 7, 1), "7203", 250));
    setup.post(buy(0, day(2025, 4, 1), "8306", 100, 800, 0, 0, "三菱ＵＦＪ"));
    setup.post(buy(0, day(2025, 4, 1), "9999", 100, 800, 0, 0, "編集された銘柄"));
    // Sells 200 where 100 are held, which is what flags the holding. It is the seventh row posted,
    // and the test of the flagged row's tooltip depends on that place in the order.
    setup.post(sell(0, day(2025, 4, 2), "9999", 200));
}

// Returns the display text of one row as the user sees it. Hidden columns are skipped, so a
// position used with mid() or [] counts visible columns, not model columns. It serves both the
// holdings view and the exit table.
QStringList row_texts(const QTableView* view, int row) {
    QStringList cells;
    for (int column = 0; column < view->model()->columnCount(); ++column)
        if (!view->isColumnHidden(column))
            cells << view->model()->index(row, column).data().toString();
    return cells;
}

const QTableView* view_of(const QWidget* window) {
    return find<QTableView>(window, "holdings_view");
}

// Cells whose text is wider than its column, which the view would cut to "…".
QStringList cut_cells(const QTableView* view) {
    // Measures the bare text in the view's font, without any cell margin, and lists row, column
    // and text of each cell that is too wide. Comparing the list with an empty one makes a failure
    // name the cells.
    QStringList cut;
    const QFontMetrics metrics(view->font());
    for (int row = 0; row < view->model()->rowCount(); ++row)
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            const QString text = view->model()->index(row, column).data().toString();
            if (metrics.horizontalAdvance(text) > view->columnWidth(column))
                cut << QStringLiteral("%1,%2 %3").arg(row).arg(column).arg(text);
        }
    return cut;
}

// Types a price the way a user does: select all, delete, type, Return. The separate Delete matters
// for an empty `text`, where keyClicks sends nothing and the old price would otherwise stay in the
// box.
void type_price(QWidget* window, int row, const QString& text) {
    auto* box = window->findChild<QLineEdit*>(QStringLiteral("l_todays_price_%1").arg(row));
    // A failed QVERIFY2 in a helper leaves the helper, not the test that called it. The test is
    // still marked as failed, but its next lines run.
    QVERIFY2(box, "no price box");
    activate(box);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    settle();
}

// Sends a real mouse click and then lets the events it caused run. If the button opens a modal
// window, the when_modal handler has to be set before this call, since the tests count on the
// window being closed again when it returns.
void click(QWidget* window, const char* name) {
    auto* button = find<QAbstractButton>(window, name);
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
}

// Makes the row current, which is how the window's sell, split and price table buttons know their
// holding. The const_cast takes off the const that view_of() added; the window passed in is not
// const.
void select_row(QWidget* window, int row) {
    auto* view = const_cast<QTableView*>(view_of(window));
    view->setCurrentIndex(view->model()->index(row, 0));
}

// Builds the callbacks the window works through, wired to the test's own journal. They hold
// `setup` by reference and `sold` as a pointer, so both must outlive the window; the tests declare
// them before it. `sold` may be null, and then a sale request is not noted down.
holdings_actions posting_actions(journal_setup& setup, std::vector<std::string>* sold = nullptr) {
    return {[sold](QWidget*, const holding& h) {
                if (sold) sold->push_back(h.code);
                // Answers that no sale was made, so a test can see which code was asked for
                // without a sell window opening or a row being posted.
                return false;
            },
            [&setup](const journal_row& row) { return setup.post(row); },
            {[&setup](const std::string& code) { return finer_steps_of(*setup.book, code); },
             [&setup](const std::string& code, bool topix500) {
                 keep_finer_steps(*setup.book, code, topix500);
             }},
            [&setup](const journal_row& row) { return setup.post(row); },
            [&setup](const journal_row& row, std::int64_t cash) {
                // The posting is worked out when the callback runs, from the ledger as it stands
                // at that moment. With no posting to make it answers false and nothing is
                // journaled.
                const std::optional<trade_posting> posting = cash_in_posting(setup.ram, row, cash);
                return posting && setup.post(posting->row, posting->after);
            }};
}

// The seven cells from today's price to the gain in percent, as they look when a holding has no
// price: price, day, market value, net proceeds, tax, gain and percent.
const QStringList no_worth{"", "", "", "", "", "", ""};

// The main window's journal holding the worked example's three buys of 7203, as if bought.
void buy_worked_example(main_window& window) {
    // The rows go straight into the journal and the ledger is not charged for them. Cash therefore
    // stays at the 500,000 the tests start with, and the figures of a later sale start from that
    // round sum.
    journal& book = *window.book();
    for (journal_row row : {buy(0, day(2025, 4, 1), "7203", 100, 1500, 250, 25, "トヨタ自動車"),
                            buy(0, day(2025, 5, 12), "7203", 200, 1420, 350, 35, "トヨタ自動車"),
                            buy(0, day(2025, 6, 2), "7203", 100, 1610, 250, 25, "トヨタ自動車")}) {
        // Each row carries the window's present ledger as text, so the journal's last row agrees
        // with the ledger the window holds.
        row.ledger_text = ledger_text(window.ram());
        book.append(row);
    }
}

// Reads column 1 of each row, top to bottom, so the expected lists in the tests follow the order
// of the grid's rows.
QStringList grid_values(QWidget* dialog, const char* name) {
    auto* grid = find<QTableWidget>(dialog, name);
    QStringList cells;
    for (int row = 0; row < grid->rowCount(); ++row) cells << cell_text(grid, row, 1);
    return cells;
}

// Some of the dialogs' fields are combo boxes and others plain line edits. The combo box is looked
// for first and its current text returned, so a test need not know which kind a name belongs to.
QString edit_text(QWidget* dialog, const char* name) {
    if (auto* combo = dialog->findChild<QComboBox*>(QString::fromLatin1(name)))
        return combo->currentText();
    return find<QLineEdit>(dialog, name)->text();
}

void type_into(QWidget* dialog, const char* name, const QString& text) {
    auto* box = text_box(dialog, name);
    QVERIFY2(box, name);
    retype(box, text);
}

// The cells of the exit table's row.
QStringList table_row(QWidget* table, int row) {
    return row_texts(find<QTableView>(table, "exit_view"), row);
}

global_ram todays_rates_with_cash() {
    global_ram ram = todays_rates();
    // Entry 0 is the present cash balance, the entry the tests read back after a sale and after
    // its undo.
    ram.cash_hist[0] = 500000;
    return ram;
}

global_ram ledger_with_cash() {
    global_ram ram = default_ram();
    ram.cash_hist[0] = 500000;
    return ram;
}

} // namespace

// Qt Test runs each private slot as a test of its own, with init() before it and cleanup() after
// it, also when the test failed. No state is shared between the slots: each one builds its own
// journal or session.
class holdings_window_test : public QObject {
    Q_OBJECT

private slots:
    void init() { watchdog::start(); }
    void cleanup() { QVERIFY2(watchdog::check().isEmpty(), qPrintable(watchdog::check())); }

    void rows_totals_and_a_flagged_holding() {
        journal_setup setup;
        post_worked_journal(setup);
        holdings_window window(nullptr, setup.ram, *setup.book, posting_actions(setup));
        window.show();
        QCOMPARE(window.objectName(), QStringLiteral("holdings"));
        const QTableView* view = view_of(&window);
        QCOMPARE(view->model()->rowCount(), 4);
        // The blank cells are the seven that need today's price. The last cell is the break-even,
        // which needs none: 1,500 × 150 = 225,000, less 1,400 commission, is 223,600 against a
        // cost of 223,500.
        QCOMPARE(row_texts(view, 0), (QStringList{"7203", "トヨタ自動車", "150", "1,490", "223,500",
                                                  "", "", "", "", "", "", "", "1,500"}));
        QCOMPARE(row_texts(view, 1), (QStringList{"8306", "三菱ＵＦＪ", "100", "800", "80,000", "",
                                                  "", "", "", "", "", "", "815"}));
        QCOMPARE(row_texts(view, 2), (QStringList{"9999", "編集された銘柄", "要確認", "", "", "",
                                                  "", "", "", "", "", "", ""}));
        // The sale that goes beyond the shares is the seventh row posted, so its number has to
        // turn up in the tip on the flagged cell.
        QVERIFY(view->model()->index(2, 3).data(Qt::ToolTipRole).toString().contains("7"));
        // The total cost is 223,500 + 80,000 = 303,500. The flagged holding has no cost to show
        // and adds nothing to it.
        QCOMPARE(row_texts(view, 3),
                 (QStringList{"合計", "", "", "", "303,500", "", "", "", "", "", "", "", ""}));
        // A flagged holding has no price box and cannot be sold.
        QVERIFY(!window.findChild<QLineEdit*>(QStringLiteral("l_todays_price_2")));
        select_row(&window, 2);
        bool warned = false;
        // The message must be closed from inside this handler, or the click below would not come
        // back. Its type is noted first, to tell a message box from a sell window opened by
        // mistake.
        when_modal([&warned](QWidget* box) {
            warned = qobject_cast<QMessageBox*>(box) != nullptr;
            box->close();
        });
        click(&window, "k_sell_holding");
        QVERIFY(warned);
    }

    // Tab goes from one price box to the next, down the holdings, then on to the buttons;
    // Shift+Tab goes back. Once prices are typed every column is still seen whole.
    void tab_moves_through_the_price_boxes_and_no_column_is_cut() {
        journal_setup setup;
        post_worked_journal(setup);
        holdings_window window(nullptr, setup.ram, *setup.book, posting_actions(setup));
        window.show();
        settle();
        // Finds the box by name at each use, so a comparison is made with the box that stands in
        // that row at that moment.
        const auto box = [&window](int row) {
            return window.findChild<QLineEdit*>(QStringLiteral("l_todays_price_%1").arg(row));
        };
        QVERIFY(box(0) && box(1));
        activate(box(0));
        box(0)->setFocus();
        settle();
        // Prices far longer than real ones, which make the value and gain columns as wide as they
        // are likely to get. On 150 shares this one gives a market value of 1,851,851,700.
        QTest::keyClicks(box(0), QStringLiteral("12345678"));
        QTest::keyClick(box(0), Qt::Key_Tab);
        settle();
        QCOMPARE(QApplication::focusWidget(), box(1));
        QTest::keyClicks(box(1), QStringLiteral("9876543"));
        QTest::keyClick(box(1), Qt::Key_Tab);
        settle();
        // The third holding is flagged and has no price box, so Tab leaves the second box for the
        // first button.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("k_sell_holding"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        settle();
        QCOMPARE(QApplication::focusWidget(), box(1));
        QTest::keyClick(box(1), Qt::Key_Backtab);
        settle();
        QCOMPARE(QApplication::focusWidget(), box(0));
        // Typing prices must not add securities to the journal: there are still the three codes
        // that were posted.
        QCOMPARE(setup.book->securities().size(), std::size_t{3});

        const QTableView* view = view_of(&window);
        // No Return was pressed in this test, so a market value here shows that leaving a box with
        // Tab also takes its price.
        QVERIFY(!view->model()->index(0, holdings_model::market_value).data().toString().isEmpty());
        const int last = view->model()->columnCount() - 1;
        // The right edge of the last column has to lie within the viewport, so that the whole
        // table shows without scrolling sideways. On failure the message gives position, width and
        // viewport width.
        QVERIFY2(view->columnViewportPosition(last) + view->columnWidth(last) <=
                     view->viewport()->width(),
                 qPrintable(QStringLiteral("%1 + %2 > %3")
                                .arg(view->columnViewportPosition(last))
                                .arg(view->columnWidth(last))
                                .arg(view->viewport()->width())));
        QCOMPARE(cut_cells(view), QStringList());
    }

    void todays_prices_are_kept_across_a_restart() {
        // Pins today's date, so the day stored beside a typed price can be compared with a fixed
        // text whenever the test is run.
        const fixed_today now{std::chrono::year{2026} / 12 / 21};
        journal_setup setup;
        post_worked_journal(setup);
        {
            holdings_window window(nullptr, setup.ram, *setup.book, posting_actions(setup));
            window.show();
            type_price(&window, 0, QStringLiteral("1,600"));
            const QTableView* view = view_of(&window);
            // The price with the day it was typed beside it.
            QCOMPARE(row_texts(view, 0).mid(5, 7),
                     (QStringList{"1,600", "2026/12/21", "240,000", "238,600", "1,510", "13,590",
                                  "6.08 %"}));
            // With one holding priced, the total cost still covers both holdings, but the
            // percentage is taken on the priced one: 13,590 / 223,500 = 6.08 %. On the full
            // 303,500 it would be 4.48 %.
            QCOMPARE(row_texts(view, 3).mid(4, 8),
                     (QStringList{"303,500", "", "", "240,000", "238,600", "1,510", "13,590",
                                  "6.08 %"}));
            type_price(&window, 1, QStringLiteral("700"));
            // 8306 at a loss offsets 7203's gain in the total's tax.
            QCOMPARE(
                row_texts(view, 1).mid(5, 7),
                (QStringList{"700", "2026/12/21", "70,000", "68,600", "0", "-11,400", "-14.25 %"}));
            // The tax is taken on the net gain: 15,100 − 11,400 = 3,700, of which 10 % is 370,
            // leaving 3,330. Adding up the rows' own taxes would give 1,510 instead.
            QCOMPARE(row_texts(view, 3).mid(7, 5),
                     (QStringList{"310,000", "307,200", "370", "3,330", "1.10 %"}));
            QCOMPARE(cut_cells(view), QStringList());
            // Not a price: told, and the price kept stays.
            QString told;
            when_modal([&told](QWidget* box) {
                told = static_cast<QMessageBox*>(box)->text();
                box->close();
            });
            type_price(&window, 1, QStringLiteral("abc"));
            // The message may come up only after the key press has returned, so the check keeps
            // running the event loop until the text has been caught or the wait runs out.
            QTRY_VERIFY(!told.isEmpty());
            QVERIFY(told.contains("abc"));
            QCOMPARE(row_texts(view, 1)[5], QStringLiteral("700"));
        }
        // The first window ended with the block above and the journal object is replaced here, so
        // the prices the second window shows were read back from the stored journal.
        setup.restart();
        holdings_window window(nullptr, setup.ram, *setup.book, posting_actions(setup));
        window.show();
        const QTableView* view = view_of(&window);
        QCOMPARE(row_texts(view, 0)[5], QStringLiteral("1,600"));
        QCOMPARE(row_texts(view, 1)[5], QStringLiteral("700"));
        QCOMPARE(find<QLineEdit>(&window, "l_todays_price_0")->text(), QStringLiteral("1,600"));
        QCOMPARE(row_texts(view, 3)[10], QStringLiteral("3,330"));
        // The day each price was typed, kept with it.
        QCOMPARE(row_texts(view, 0)[6], QStringLiteral("2026/12/21"));
        QCOMPARE(cut_cells(view), QStringList());
        // An empty box clears the price.
        type_price(&window, 1, QString());
        QCOMPARE(row_texts(view, 1).mid(5, 7), no_worth);
        setup.restart();
        // Checked on a journal opened anew: the price must be gone from the stored record, not
        // just blank in the window.
        QVERIFY(!setup.book->security("8306")->todays_price);
    }

    void a_split_is_recorded_and_undone() {
        journal_setup setup;
        post_worked_journal(setup);
        holdings_window window(nullptr, setup.ram, *setup.book, posting_actions(setup));
        window.show();
        select_row(&window, 0);
        // A QCOMPARE that fails inside a handler leaves the handler alone, so the dialog would
        // then stay open and the watchdog is there for such a case.
        when_modal([](QWidget* dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("split"));
            find<QLineEdit>(dialog, "l_split_from")->setText("1");
            find<QLineEdit>(dialog, "l_split_to")->setText("3");
            click(dialog, "k_return");
        });
        click(&window, "k_split");
        const QTableView* view = view_of(&window);
        // A split changes the count and not the cost: 150 × 3 = 450 shares still cost 223,500, and
        // 223,500 / 450 = 496.67 is rounded up to 497.
        QCOMPARE(row_texts(view, 0).mid(2, 3), (QStringList{"450", "497", "223,500"}));
        const std::vector<journal_row> rows = setup.book->rows();
        QCOMPARE(rows.back().kind, journal_kind::split);
        QCOMPARE(rows.back().code, std::string("7203"));
        QCOMPARE(rows.back().split_to, 3);
        QCOMPARE(rows.back().split_from, 1);

        QVERIFY(setup.undo());
        // The undo went to the journal past the window, so the window has to be told to read it
        // again. After a split made through its own button it refreshes by itself.
        window.reload();
        QCOMPARE(row_texts(view, 0).mid(2, 3), (QStringList{"150", "1,490", "223,500"}));
    }

    // 150 shares at 223,500 merged 4 → 1: 37 kept, half a share (2 of the 150) sold for cash.
    void a_split_with_a_fraction_keeps_the_whole_shares_and_its_cash_is_a_sale() {
        journal_setup setup;
        post_worked_journal(setup);
        const std::int32_t cash_before = setup.ram.cash_hist[0];
        holdings_window window(nullptr, setup.ram, *setup.book, posting_actions(setup));
        window.show();
        select_row(&window, 0);
        const std::size_t rows_before = setup.book->rows().size();
        QString kept;
        when_modal([&](QWidget* dialog) {
            find<QLineEdit>(dialog, "l_split_from")->setText("4");
            find<QLineEdit>(dialog, "l_split_to")->setText("1");
            // Read before the cash is typed: the line on shares kept and on the fraction's cost
            // follows from the ratio alone, as soon as both its boxes are filled.
            kept = find<QLabel>(dialog, "t_split_kept")->text();
            find<QLineEdit>(dialog, "l_fraction_cash")->setText("2,900");
            click(dialog, "k_return");
        });
        click(&window, "k_split");
        QCOMPARE(kept, QStringLiteral("分割後 37 株（端数の取得費 2,980 円）"));
        const QTableView* view = view_of(&window);
        // 150 / 4 = 37.5, so 37 shares stay. The half share stands for 2 old shares costing 2 ×
        // 1,490 = 2,980, which leaves 223,500 − 2,980 = 220,520, or 5,960 for each of the 37.
        QCOMPARE(row_texts(view, 0).mid(2, 3), (QStringList{"37", "5,960", "220,520"}));
        const std::vector<journal_row> rows = setup.book->rows();
        // One click posts two rows, the split first and then the sale of the fraction.
        QCOMPARE(rows.size(), rows_before + 2);
        QCOMPARE(rows[rows.size() - 2].kind, journal_kind::split);
        const journal_row& sale = rows.back();
        QCOMPARE(sale.kind, journal_kind::sell);
        // No whole share is sold, so the row carries 0 shares and the cost is recorded in
        // position_cost. The result is 2,900 − 2,980 = −80.
        QCOMPARE(sale.shares, 0);
        QCOMPARE(sale.amount, 2900);
        QCOMPARE(sale.position_cost, 2980);
        QCOMPARE(sale.profit, -80);
        QCOMPARE(sale.cash_before, std::int64_t{cash_before});
        // The split itself moves no cash; the whole change comes from the fraction's sale.
        QCOMPARE(setup.ram.cash_hist[0], cash_before + 2900);
        // Working the costs out again from all the rows must give the cost stored in the sale's
        // own row, found by its sequence number.
        QCOMPARE(costs_of_sales(rows).at(sale.seq), 2980);
    }

    void a_split_without_a_ratio_or_with_cash_but_no_fraction_is_refused() {
        journal_setup setup;
        post_worked_journal(setup);
        holdings_window window(nullptr, setup.ram, *setup.book, posting_actions(setup));
        window.show();
        select_row(&window, 0);
        const std::size_t rows_before = setup.book->rows().size();
        QStringList told;
        bool stayed_open = false;
        when_modal([&](QWidget* dialog) {
            const struct {
                const char *from, *to, *cash;
            } cases[] = {{"0", "1", ""}, {"1", "2", "500"}, {"4", "1", "-1"}};
            for (const auto& c : cases) {
                find<QLineEdit>(dialog, "l_split_from")->setText(c.from);
                find<QLineEdit>(dialog, "l_split_to")->setText(c.to);
                find<QLineEdit>(dialog, "l_fraction_cash")->setText(c.cash);
                // A handler set from within a handler: the refusal comes up on top of the split
                // dialog and must be closed before the next case can be typed.
                when_modal([&told](QWidget* box) {
                    told << static_cast<QMessageBox*>(box)->text();
                    box->close();
                });
                click(dialog, "k_return");
                // Waits until the split dialog is the active modal window again. Going on earlier
                // could send the next case's input while the message is still closing.
                QTRY_COMPARE(QApplication::activeModalWidget(), dialog);
            }
            stayed_open = dialog->isVisible();
            // The dialog refused every case and is still open, so it has to be cancelled for the
            // outer click to return.
            click(dialog, "k_cancel");
        });
        click(&window, "k_split");
        QVERIFY(stayed_open);
        QCOMPARE(told.size(), 3);
        QVERIFY(told[0].contains("比率"));
        QVERIFY(told[1].contains("端数が出ません")); // 150 → 300: no fraction
        QVERIFY(told[2].contains("端数株式処分代金"));
        QCOMPARE(setup.book->rows().size(), rows_before);
    }

    void a_split_dated_after_today_is_refused_not_moved_to_today() {
        journal_setup setup;
        post_worked_journal(setup);
        // The date typed below is eight days after this pinned day, so it counts as the future
        // whenever the test is run.
        const fixed_today now{std::chrono::year{2026} / 12 / 21};
        holdings_window window(nullptr, setup.ram, *setup.book, posting_actions(setup));
        window.show();
        select_row(&window, 0);
        const std::size_t rows_before = setup.book->rows().size();
        QString told;
        when_modal([&](QWidget* dialog) {
            find<QDateEdit>(dialog, "l_split_date")->setDate(QDate(2026, 12, 29));
            find<QLineEdit>(dialog, "l_split_to")->setText("2");
            when_modal([&told](QWidget* box) {
                told = static_cast<QMessageBox*>(box)->text();
                box->close();
            });
            click(dialog, "k_return");
            QTRY_COMPARE(QApplication::activeModalWidget(), dialog);
            // The date must still read as typed after the refusal. A maximum date set on the box
            // would have made Qt pull it back without a word, and the split would then be recorded
            // under a day the user did not choose.
            QCOMPARE(find<QDateEdit>(dialog, "l_split_date")->date(), QDate(2026, 12, 29));
            click(dialog, "k_cancel");
        });
        click(&window, "k_split");
        QVERIFY(told.contains("今日"));
        QCOMPARE(setup.book->rows().size(), rows_before);
    }

    void a_sale_starts_from_the_selected_holding() {
        journal_setup setup;
        post_worked_journal(setup);
        std::vector<std::string> sold;
        holdings_window window(nullptr, setup.ram, *setup.book, posting_actions(setup, &sold));
        window.show();
        select_row(&window, 1);
        click(&window, "k_sell_holding");
        QCOMPARE(sold, (std::vector<std::string>{"8306"}));
        // The total row is no holding.
        select_row(&window, 3);
        // The total row brings up a message instead of a sale. It is closed here, and the list of
        // codes sold must still hold the one entry from before.
        when_modal([](QWidget* box) { box->close(); });
        click(&window, "k_sell_holding");
        QCOMPARE(sold.size(), 1u);
    }

    void a_sale_of_a_holding_in_the_sell_window_is_posted_journaled_and_undone() {
        session s(ledger_with_cash());
        QVERIFY(s.window->book());
        buy_worked_example(*s.window);
        const dialog_run run = in_dialog(s.window.get(), "k_uri", [](QWidget* dialog) {
            auto* choice = find<QComboBox>(dialog, "l_holding");
            // Entry 0 stands for no holding chosen, so the one holding in the journal is entry 1.
            QCOMPARE(choice->count(), 2);
            QCOMPARE(choice->itemText(1), QStringLiteral("7203 トヨタ自動車 400株"));
            activate(choice);
            choice->setFocus();
            // Chosen with a key, as a user would. Setting the index from code would not send the
            // combo box's activated signal.
            QTest::keyClick(choice, Qt::Key_Down);
            settle();
            QCOMPARE(edit_text(dialog, "l_buy_num"), QStringLiteral("400"));
            QCOMPARE(edit_text(dialog, "l_buy_money"), QStringLiteral("1,490"));
            // With a holding chosen the unit cost comes from the journal, so the price box is
            // closed to typing.
            QVERIFY(!find<QWidget>(dialog, "l_buy_money")->isEnabled());
            QCOMPARE(edit_text(dialog, "l_code"), QStringLiteral("7203"));
            QCOMPARE(edit_text(dialog, "l_name"), QStringLiteral("トヨタ自動車"));

            // More than held: told, and nothing worked out.
            type_into(dialog, "l_buy_num", QStringLiteral("401"));
            type_into(dialog, "l_sell_money", QStringLiteral("1600"));
            QString told;
            when_modal([&told](QWidget* box) {
                told = static_cast<QMessageBox*>(box)->text();
                box->close();
            });
            click(dialog, "k_keisan");
            QVERIFY(told.contains(QStringLiteral("400 株")));
            QCOMPARE(grid_values(dialog, "buy_fig"), QStringList(5, QString()));
            // With nothing worked out the sale cannot be confirmed, so a count above the shares
            // held never reaches the journal from here.
            QVERIFY(!find<QWidget>(dialog, "k_return")->isEnabled());

            // 250 of the 400: 1,490 × 250 with 531 of the 850 commission and 53 of the 85 tax.
            type_into(dialog, "l_buy_num", QStringLiteral("250"));
            click(dialog, "k_keisan");
            // The commission share is 850 × 250 / 400 = 531 and the tax share 85 × 250 / 400 = 53,
            // both rounded down. The bare price is what is left of the cost: 372,500 − 531 − 53 =
            // 371,916.
            QCOMPARE(grid_values(dialog, "buy_fig"),
                     (QStringList{"372,500", "371,916", "531", "53", "1,496"}));
            // 400,000 − 1,400 − 372,500 is a gain of 26,100. Tax of 10 % takes 2,610 and leaves
            // 23,490, so the proceeds are 400,000 − 1,400 − 2,610 = 395,990, the sum added to the
            // cash below.
            QCOMPARE(
                grid_values(dialog, "sell_fig"),
                (QStringList{"395,990", "400,000", "1,400", "0", "2,610", "23,490", "6.31 %"}));
            QCOMPARE(grid_values(dialog, "cash_fig"), (QStringList{"500,000", "895,990"}));
            click(dialog, "k_return");
        });
        QVERIFY(run.came_up);
        QVERIFY(run.closed_by_act);
        QCOMPARE(s.window->ram().cash_hist[0], 895990);
        QCOMPARE(s.window->ram().total_tax, 2610);
        const journal_row sale = s.window->book()->rows().back();
        QCOMPARE(sale.kind, journal_kind::sell);
        QCOMPARE(sale.code, std::string("7203"));
        QCOMPARE(sale.shares, 250);
        QCOMPARE(sale.position_cost, 372500);
        QCOMPARE(sale.profit, 23490);
        // Holdings are worked out from the journal's rows each time, so this checks that the
        // posted row has the effect on the position that the window showed.
        std::vector<holding> held = work_out_holdings(s.window->book()->rows());
        QCOMPARE(held.size(), 1u);
        QCOMPARE(held[0].shares, 150);
        QCOMPARE(held[0].cost, 223500);

        s.window->findChild<QAction*>(QStringLiteral("m_undo"))->trigger();
        settle();
        QCOMPARE(s.window->ram().cash_hist[0], 500000);
        QCOMPARE(s.window->ram().total_tax, 0);
        held = work_out_holdings(s.window->book()->rows());
        // After the undo the cost is 595,935 again, the exact sum of the buys, and not 1,490 × 400
        // = 596,000.
        QCOMPARE(held[0].shares, 400);
        QCOMPARE(held[0].cost, 595935);
    }

    // The code of a holding typed instead of picked: the sale is still costed from the holding,
    // never from the last buy the boxes hold, and so is the statement's 取得費.
    void a_sale_of_a_held_code_typed_is_costed_from_the_holding() {
        session s(ledger_with_cash());
        buy_worked_example(*s.window);
        const dialog_run run = in_dialog(s.window.get(), "k_uri", [](QWidget* dialog) {
            type_into(dialog, "l_code", QStringLiteral("7203"));
            // The price of the last buy, typed as a trap: costed from the boxes, the sale would
            // come to 1,610 × 250 = 402,500 before fees, where the holding gives 372,500.
            type_into(dialog, "l_buy_money", QStringLiteral("1610"));
            type_into(dialog, "l_buy_num", QStringLiteral("250"));
            type_into(dialog, "l_sell_money", QStringLiteral("1600"));
            click(dialog, "k_keisan");
            // The calculation itself has picked the holding that matches the typed code, and it
            // leaves the typed count of 250 alone.
            QCOMPARE(find<QComboBox>(dialog, "l_holding")->currentIndex(), 1);
            QCOMPARE(edit_text(dialog, "l_buy_num"), QStringLiteral("250"));
            QCOMPARE(grid_values(dialog, "buy_fig").front(), QStringLiteral("372,500"));
            click(dialog, "k_return");
        });
        QVERIFY(run.closed_by_act);
        const journal_row sale = s.window->book()->rows().back();
        QCOMPARE(sale.kind, journal_kind::sell);
        QCOMPARE(sale.position_cost, 372500);
        QCOMPARE(sale.profit, 23490);
    }

    // The code of a holding typed, the count left as the window offers it (the last buy, of
    // another security, more than is held): the holding's shares, as choosing it gives.
    void a_held_code_typed_sells_the_shares_held_unless_a_count_is_given() {
        global_ram ram = ledger_with_cash();
        // The last buy that the window offers: 1,000 shares, well above the 400 held. Taken as a
        // count given by the user, it would be refused as more than is held.
        ram.buy_money_hist[0] = 1000;
        ram.buy_num_hist[0] = 1000;
        session s(ram);
        buy_worked_example(*s.window);
        const dialog_run run = in_dialog(s.window.get(), "k_uri", [](QWidget* dialog) {
            type_into(dialog, "l_code", QStringLiteral("7203"));
            type_into(dialog, "l_sell_money", QStringLiteral("1600"));
            click(dialog, "k_keisan");
            QCOMPARE(edit_text(dialog, "l_buy_num"), QStringLiteral("400"));
            // Costed at the rounded unit cost, 1,490 × 400 = 596,000, which is 65 more than the
            // 595,935 the holdings window shows as the cost.
            QCOMPARE(grid_values(dialog, "buy_fig").front(), QStringLiteral("596,000"));
            static_cast<QDialog*>(dialog)->reject();
        });
        QVERIFY(run.came_up);
    }

    // With holdings, the band has the holding row on top, the body keeps its target row at the
    // bottom, and the window grows by both; Tab goes round the body, its target row, the band.
    void the_sell_window_with_holdings_has_the_holding_row_and_the_target_row() {
        session s(ledger_with_cash());
        buy_worked_example(*s.window);
        const dialog_run run = in_dialog(s.window.get(), "k_uri", [](QWidget* dialog) {
            // 5,145 × (4,455 body and target row + 1,200 band of three rows).
            QCOMPARE(dialog->size(), QSize(twips_to_px(5145), twips_to_px(4455 + 1200)));
            auto* band = find<QWidget>(dialog, "trade_band");
            auto* body = find<QWidget>(dialog, "body");
            QCOMPARE(band->geometry(), QRect(0, 0, dialog->width(), twips_to_px(1200)));
            // The body's height is taken as the dialog's less the band's, not converted from twips
            // by itself, since two separately rounded heights need not add up to the rounded
            // whole.
            QCOMPARE(body->geometry(),
                     QRect(0, band->height(), dialog->width(), dialog->height() - band->height()));
            QVERIFY(band->isAncestorOf(find<QWidget>(dialog, "l_holding")));
            for (const char* name : {"l_code", "l_name", "l_date", "t_settle"})
                QVERIFY2(band->isAncestorOf(find<QWidget>(dialog, name)), name);
            const QStringList differences =
                layout_differences(body, {{"l_buy_num", nullptr, {720, 960, 1575, 300}},
                                          {"l_target", nullptr, {960, 3998, 1335, 300}},
                                          {"k_reverse", "逆算(&R)", {2640, 3960, 855, 375}},
                                          {"k_table", "価格表(&T)", {4200, 3960, 855, 375}}});
            QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("; "))));
            // The holding row below the band's top, above the security's.
            QVERIFY(find<QWidget>(dialog, "l_holding")->geometry().bottom() <
                    find<QWidget>(dialog, "l_code")->geometry().top());
            for (const QLabel* label : band->findChildren<QLabel*>())
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <=
                             label->contentsRect().width(),
                         qPrintable(label->text()));

            // The order in which Tab reaches the fields. The date box is listed three times
            // because Tab steps through its year, month and day sections before leaving it.
            const QStringList focus{"k_buy_sw_0",   "l_buy_money", "l_buy_num", "k_sell_sw_0",
                                    "l_sell_money", "k_keisan",    "buy_fig",   "sell_fig",
                                    "k_cancel",     "cash_fig",    "l_target",  "k_reverse",
                                    "k_table",      "l_holding",   "l_code",    "l_name",
                                    "l_date",       "l_date",      "l_date"};
            // One stop more than the list is long, to show that Tab comes round to the first field
            // again.
            QCOMPARE(tab_order(dialog, static_cast<int>(focus.size()) + 1),
                     focus + QStringList{focus.front()});
        });
        QVERIFY(run.came_up);
    }

    // A holding chosen, 逆算 and 価格表 take its position: 250 of the 400 cost 372,500 with their
    // share of the fees, so a net of 30,000 at 10 % needs a gain of 33,333 after the sale's
    // 1,400 commission: 1,629 × 250. Typed as a buy of 1,490 × 250 it would cost 373,900.
    // In a withheld account the 逆算 counts the year's net so far: after a loss of 50,000 a
    // gain up to it is withheld on nothing, so a lower price nets the same.
    void reverse_counts_the_year_to_date_of_a_withheld_account() {
        // Today's rates are used here, so the expected prices come from run_reverse on the same
        // sale and are not written out. What the test fixes is that the window agrees with it,
        // with and without a loss in the year.
        const global_ram ram = todays_rates();
        holding held;
        held.code = "7203";
        held.name = "トヨタ自動車";
        held.shares = 150;
        held.cost = 223500;
        held.unit_cost = 1490;
        held.commission = 318;
        held.consumption_tax = 31;
        const sale_of_shares sale = *sale_of_whole_holding(ram, held, order_kind::market);
        const std::int32_t plain = run_reverse(ram, sale, "30000", false).price;
        const std::int32_t after_loss = run_reverse(ram, sale, "30000", false, -50000).price;
        // With the loss to set against it, a gain of 30,000 is enough by itself for a net of
        // 30,000. Without the loss the price also has to earn the tax.
        QVERIFY(after_loss < plain);
        for (const std::int64_t year_to_date : {std::int64_t{0}, std::int64_t{-50000}}) {
            int asked = 0;
            price_steps_keeper steps;
            steps.year_to_date_net = [&](const band_facts& band) {
                ++asked;
                // The loss is given for this code alone, so the window gets the lower price only
                // if it asks with the code of the chosen holding.
                return band.code == "7203" ? year_to_date : 0;
            };
            // Built without a main window and opened with the holding already chosen. The trade
            // callback refuses whatever it is given, so nothing can be posted from here.
            sell_window window(nullptr, ram, QStringLiteral("500000"),
                               [](const trade_command&) { return trade_outcome::refused; }, {},
                               steps, {{held}, "7203"});
            window.prepare();
            window.show();
            settle();
            type_into(&window, "l_target", QStringLiteral("30000"));
            click(&window, "k_reverse");
            // One press of the button asks for the year's figure once.
            QCOMPARE(asked, 1);
            QCOMPARE(edit_text(&window, "l_sell_money"),
                     QString::number(year_to_date == 0 ? plain : after_loss));
        }
    }

    void reverse_and_the_price_table_sell_from_the_holding() {
        session s(ledger_with_cash());
        buy_worked_example(*s.window);
        const dialog_run run = in_dialog(s.window.get(), "k_uri", [](QWidget* dialog) {
            auto* choice = find<QComboBox>(dialog, "l_holding");
            activate(choice);
            choice->setFocus();
            QTest::keyClick(choice, Qt::Key_Down);
            settle();
            type_into(dialog, "l_buy_num", QStringLiteral("250"));
            type_into(dialog, "l_target", QStringLiteral("30000"));
            click(dialog, "k_reverse");
            // At 1,629 the gain is 407,250 − 1,400 − 372,500 = 33,350, and 30,015 is left after
            // tax. At 1,628 it is 33,100, leaving 29,790, so 1,629 is the lowest whole yen that
            // reaches the target.
            QCOMPARE(edit_text(dialog, "l_sell_money"), QStringLiteral("1629"));
            QCOMPARE(grid_values(dialog, "buy_fig"),
                     (QStringList{"372,500", "371,916", "531", "53", "1,496"}));
            QCOMPARE(
                grid_values(dialog, "sell_fig"),
                (QStringList{"402,515", "407,250", "1,400", "0", "3,335", "30,015", "8.06 %"}));
            QCOMPARE(grid_values(dialog, "cash_fig"), (QStringList{"500,000", "902,515"}));
            QVERIFY(find<QWidget>(dialog, "k_return")->isEnabled());

            bool seen = false;
            when_modal([&seen](QWidget* table) {
                seen = true;
                QCOMPARE(table->objectName(), QStringLiteral("exit_table"));
                QCOMPARE(find<QTableView>(table, "exit_view")->model()->rowCount(), 21);
                // The table puts the target price in its middle row, with higher prices above it:
                // the top row here is ten yen over 1,629.
                QCOMPARE(table_row(table, 0).front(), QStringLiteral("1,639"));
                QCOMPARE(table_row(table, exit_table_reach),
                         (QStringList{"1,629", "402,515", "1,400", "3,335", "30,015", "8.06 %",
                                      "◀ 目標"}));
                static_cast<QDialog*>(table)->accept();
            });
            click(dialog, "k_table");
            QVERIFY(seen);

            // More than held: told, as the calculation tells it, and nothing priced.
            type_into(dialog, "l_buy_num", QStringLiteral("401"));
            QStringList told;
            for (const char* button : {"k_reverse", "k_table"}) {
                when_modal([&told](QWidget* box) {
                    told << static_cast<QMessageBox*>(box)->text();
                    box->close();
                });
                click(dialog, button);
            }
            QCOMPARE(told.size(), 2);
            for (const QString& text : told) QVERIFY2(text.contains("400 株"), qPrintable(text));
            // The refused attempts must leave the price found earlier where it was.
            QCOMPARE(edit_text(dialog, "l_sell_money"), QStringLiteral("1629"));

            // No holding chosen: the boxes price a buy worked out again.
            choice->setFocus();
            // Back to entry 0. The unit price of 1,490 stays in its box, so the reverse now prices
            // a buy of 1,490 × 250 with a commission of 1,400, 373,900 in all.
            QTest::keyClick(choice, Qt::Key_Up);
            settle();
            type_into(dialog, "l_buy_num", QStringLiteral("250"));
            click(dialog, "k_reverse");
            // 408,750 − 1,400 − 373,900 = 33,450, of which 30,105 is left after tax. One yen lower
            // leaves 29,880, short of the target.
            QCOMPARE(edit_text(dialog, "l_sell_money"), QStringLiteral("1635"));
            QCOMPARE(grid_values(dialog, "buy_fig").front(), QStringLiteral("373,900"));
        });
        QVERIFY(run.came_up);
    }

    // 価格表 of the selected row: the whole holding sold by market order, as its row is worked
    // out, on the security's steps as the journal keeps them. 1,000 shares of 6758 bought at
    // 4,000 with 2,000 commission break even at 4,007 on the finer steps, at 4,010 on the others.
    void the_price_table_opens_from_the_selected_holding() {
        journal_setup setup;
        post_worked_journal(setup);
        setup.post(buy(0, day(2025, 4, 1), "6758", 1000, 4000, 2000, 0, "ソニーグループ"));
        keep_finer_steps(*setup.book, "6758", true);
        holdings_window window(nullptr, setup.ram, *setup.book, posting_actions(setup));
        window.show();
        QCOMPARE(find<QAbstractButton>(&window, "k_table")->text(), QStringLiteral("価格表(&T)"));
        // Finds a row by its first cell, since the added holding may move the others. The total
        // row is found the same way by its label, and -1 comes back when no row matches.
        const auto row_of = [&window](const char* code) {
            for (int row = 0; row < view_of(&window)->model()->rowCount(); ++row)
                if (row_texts(view_of(&window), row).front() == QLatin1String(code)) return row;
            return -1;
        };

        select_row(&window, row_of("6758"));
        bool seen = false;
        when_modal([&seen](QWidget* table) {
            seen = true;
            auto* k_topix500 = find<QAbstractButton>(table, "k_topix500");
            QVERIFY(k_topix500->isChecked());
            // 4,007,000 less 4,007 commission is 4,002,993, which is 993 over the cost of
            // 4,002,000. Tax takes 99 and 894 is left.
            QCOMPARE(table_row(table, exit_table_reach),
                     (QStringList{"4,007", "4,002,894", "4,007", "99", "894", "0.02 %", "◀ 目標"}));
            // Switching the steps off prices the open table again at once, and the choice is
            // written to the journal through the window's callback, as the check after the click
            // shows.
            click(table, "k_topix500");
            QCOMPARE(table_row(table, exit_table_reach).front(), QStringLiteral("4,010"));
            static_cast<QDialog*>(table)->accept();
        });
        click(&window, "k_table");
        QVERIFY(seen);
        QVERIFY(!finer_steps_of(*setup.book, "6758"));

        // 7203: the 150 left at 223,500 break even at 1,500 × 150 less the 1,400 commission.
        select_row(&window, row_of("7203"));
        seen = false;
        when_modal([&seen](QWidget* table) {
            seen = true;
            QCOMPARE(table_row(table, exit_table_reach),
                     (QStringList{"1,500", "223,590", "1,400", "10", "90", "0.04 %", "◀ 目標"}));
            static_cast<QDialog*>(table)->accept();
        });
        click(&window, "k_table");
        QVERIFY(seen);

        // A flagged row and the total row: told, no table.
        QStringList told;
        for (const char* code : {"9999", "合計"}) {
            select_row(&window, row_of(code));
            // The handler is set again for each row, because each click brings up a message of its
            // own.
            when_modal([&told](QWidget* box) {
                told << static_cast<QMessageBox*>(box)->text();
                box->close();
            });
            click(&window, "k_table");
        }
        QCOMPARE(told.size(), 2);
        QVERIFY2(told[0].contains("超えています"), qPrintable(told[0]));
        QCOMPARE(told[1], QStringLiteral("保有銘柄の行を選んで下さい。"));
    }

    // From the main window's menu, the table takes the steps the journal keeps and keeps a switch.
    // 400 shares of 7203 taken at 1,490 each (596,000) break even at 1,494.
    void the_main_windows_holdings_open_the_price_table_on_the_kept_steps() {
        session s(ledger_with_cash());
        buy_worked_example(*s.window);
        keep_finer_steps(*s.window->book(), "7203", true);
        bool seen = false;
        const dialog_run run = in_dialog(s.window.get(), "m_holdings", [&](QWidget* window) {
            // The journal of this session holds one security, so its holding is row 0.
            select_row(window, 0);
            when_modal([&seen](QWidget* table) {
                seen = true;
                QVERIFY(find<QAbstractButton>(table, "k_topix500")->isChecked());
                QCOMPARE(
                    table_row(table, exit_table_reach),
                    (QStringList{"1,494", "596,180", "1,400", "20", "180", "0.03 %", "◀ 目標"}));
                click(table, "k_topix500");
                static_cast<QDialog*>(table)->accept();
            });
            click(window, "k_table");
        });
        QVERIFY(run.came_up);
        QVERIFY(seen);
        // Read from the main window's journal after both windows have closed: the switch made in
        // the table was kept there.
        QVERIFY(!finer_steps_of(*s.window->book(), "7203"));
    }

    // One buy of 100 shares at 3,014 at today's rates: the buy window's break-even is 3,045,
    // against what the buy cost (its 取得価額 302,940); the holdings window's is 3,046, against
    // the unit cost 3,029.4 rounded up to 3,030, × 100 = 303,000, the 取得費 a sale of the
    // holding is taxed on. The holdings window says so where the two differ.
    void the_holdings_break_even_explains_how_it_differs_from_the_buys() {
        session s(todays_rates_with_cash());
        const bool bought =
            in_dialog(s.window.get(), "k_kai", [&](QWidget* dialog) {
                type_into(dialog, "l_code", QStringLiteral("7203"));
                type_into(dialog, "l_cost", QStringLiteral("3014"));
                type_into(dialog, "l_numral", QStringLiteral("100"));
                click(dialog, "k_keisan");
                // 301,400 + 1,400 + 140 = 302,940. With the same fees on the sale, 3,045 brings
                // 304,500 − 1,540 = 302,960, just above that cost.
                QCOMPARE(grid_values(dialog, "buy_fig"),
                         (QStringList{"302,940", "301,400", "1,400", "140", "3,045"}));
                click(dialog, "k_return");
            }).closed_by_act;
        QVERIFY(bought);
        const dialog_run run = in_dialog(s.window.get(), "m_holdings", [&](QWidget* window) {
            const QTableView* view = view_of(window);
            QCOMPARE(row_texts(view, 0).mid(2, 3), (QStringList{"100", "3,030", "302,940"}));
            const QModelIndex break_even = view->model()->index(0, holdings_model::break_even);
            // Against 303,000 the 302,960 that 3,045 brings is too little; 3,046 brings 303,060.
            QCOMPARE(break_even.data().toString(), QStringLiteral("3,046"));
            const QString tip = break_even.data(Qt::ToolTipRole).toString();
            for (const char* part : {"= 303,000 円", "取得価額 302,940 円からでは 3,045 円"})
                QVERIFY2(tip.contains(QString::fromUtf8(part)), qPrintable(tip));
            QVERIFY(!view->model()
                         ->headerData(holdings_model::break_even, Qt::Horizontal, Qt::ToolTipRole)
                         .toString()
                         .isEmpty());
        });
        QVERIFY(run.came_up);
    }

    void the_main_windows_menu_opens_the_holdings_and_a_sale_from_them() {
        session s(ledger_with_cash());
        buy_worked_example(*s.window);
        auto* item = find<QAction>(s.window.get(), "m_holdings");
        QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        bool sell_came_up = false;
        const dialog_run run = in_dialog(s.window.get(), "m_holdings", [&](QWidget* window) {
            QCOMPARE(window->objectName(), QStringLiteral("holdings"));
            QCOMPARE(row_texts(view_of(window), 0).mid(0, 5),
                     (QStringList{"7203", "トヨタ自動車", "400", "1,490", "595,935"}));
            select_row(window, 0);
            when_modal([&](QWidget* dialog) {
                // The sell window opens on top of the holdings window with the selected holding
                // already chosen, which the three checks below confirm.
                sell_came_up = dialog->objectName() == QStringLiteral("sell");
                QCOMPARE(find<QComboBox>(dialog, "l_holding")->currentIndex(), 1);
                QCOMPARE(edit_text(dialog, "l_buy_num"), QStringLiteral("400"));
                QCOMPARE(edit_text(dialog, "l_code"), QStringLiteral("7203"));
                // Leaves without selling, so the split recorded next still starts from 400 shares.
                static_cast<QDialog*>(dialog)->reject();
            });
            click(window, "k_sell_holding");
        });
        QVERIFY(run.came_up);
        QVERIFY(sell_came_up);

        // A split recorded there is a posting the main window's undo takes back.
        const dialog_run split = in_dialog(s.window.get(), "m_holdings", [&](QWidget* window) {
            select_row(window, 0);
            when_modal([](QWidget* dialog) {
                // The "from" box is left as the dialog offers it, and the result of 800 shares
                // shows that it stands at 1. The unit cost becomes 595,935 / 800, rounded up to
                // 745.
                find<QLineEdit>(dialog, "l_split_to")->setText("2");
                click(dialog, "k_return");
            });
            click(window, "k_split");
            QCOMPARE(row_texts(view_of(window), 0).mid(2, 3),
                     (QStringList{"800", "745", "595,935"}));
        });
        QVERIFY(split.came_up);
        QCOMPARE(work_out_holdings(s.window->book()->rows())[0].shares, 800);
        s.window->findChild<QAction*>(QStringLiteral("m_undo"))->trigger();
        settle();
        QCOMPARE(work_out_holdings(s.window->book()->rows())[0].shares, 400);
        // Neither the split nor its undo moves cash, and the sale was given up, so the balance is
        // still the one the session began with.
        QCOMPARE(s.window->ram().cash_hist[0], 500000);
    }
};

// The .moc file has to be included after the class, because the Q_OBJECT class is defined in a
// source file and not in a header.
TORUMEA_UI_TEST_MAIN(holdings_window_test)
#include "holdings_window_test.moc"
