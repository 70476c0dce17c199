// The accounts in the windows: the accounts window adding, renaming and closing them, the band's
// account in the buy and sell windows (none without accounts, the last one used by default),
// the NISA room window's figures and a NISA buy refused for want of room.
#include "tests/ui/ui_test_support.h"

#include "core/journal/journal.h"
#include "core/ledger/file_rw.h"
#include "core/platform/today.h"
#include "core/tax/holdings.h"
#include "tests/core/holding_rows.h"
#include "ui/journal/holdings_model.h"
#include "ui/main_window.h"
#include "ui/texts/account_texts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <optional>

using namespace torumea;
using namespace torumea::testing;

namespace {

// Index 0 holds the newest cash. Ten million is well above the largest buy typed in these tests,
// 500,000.
global_ram ledger_with_cash() {
    global_ram ram = default_ram();
    ram.cash_hist[0] = 10000000;
    return ram;
}

// The click may open a modal dialog, so a caller hands its when_modal action over before pressing.
// A missing button fails the test with its name, but QVERIFY2 returns only from this helper and
// the caller goes on.
void press(QWidget* window, const char* name) {
    auto* button = find<QAbstractButton>(window, name);
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
}

// The name must be that of a line edit or of an editable combo box, whose inner line edit is then
// the one typed into. Selecting the old text first lets the typing replace it, as when a name is
// corrected in a dialog still open.
void type_into(QWidget* dialog, const char* name, const QString& text) {
    QWidget* box = find<QWidget>(dialog, name);
    QVERIFY2(box, name);
    if (auto* combo = qobject_cast<QComboBox*>(box)) box = combo->lineEdit();
    qobject_cast<QLineEdit*>(box)->selectAll();
    type_text(box, text);
}

// A cell never given an item reads as an empty string, so the list has one entry for each column
// and can be compared whole.
QStringList view_row(const QWidget* window, const char* view, int row) {
    auto* grid = find<QTableWidget>(window, view);
    QStringList cells;
    for (int column = 0; column < grid->columnCount(); ++column)
        cells << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
    return cells;
}

// Cells whose text is wider than their column, which the grid would cut to "…".
QStringList cut_cells(const QWidget* window, const char* view) {
    // Returns "row,column text" for what is cut, so a comparison with an empty list prints the
    // cells at fault when it fails.
    auto* grid = find<QTableWidget>(window, view);
    QStringList cut;
    const QFontMetrics metrics(grid->font());
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QTableWidgetItem* item = grid->item(row, column);
            // A cell spanning several columns has their joint width to write in, which visualRect
            // gives; columnWidth would count its first column only and report a text that fits.
            const int width = grid->columnSpan(row, column) > 1
                                  ? grid->visualRect(grid->model()->index(row, column)).width()
                                  : grid->columnWidth(column);
            if (item && metrics.horizontalAdvance(item->text()) > width)
                cut << QStringLiteral("%1,%2 %3").arg(row).arg(column).arg(item->text());
        }
    return cut;
}

// Adds an account in the accounts window through its dialog.
void add_account(QWidget* window, const QString& name, const QString& broker, account_kind kind,
                 bool dividends_in = false) {
    // Handed over before k_add is pressed below, as the action runs while the dialog that press
    // opens is up.
    when_modal([=](QWidget* dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("account"));
        type_into(dialog, "l_account_name", name);
        type_into(dialog, "l_broker", broker);
        auto* l_kind = find<QComboBox>(dialog, "l_kind");
        // The entry is found by the account_kind it carries as an int, so neither the order nor
        // the wording of the list matters here.
        l_kind->setCurrentIndex(l_kind->findData(static_cast<int>(kind)));
        auto* k_dividends_in = find<QCheckBox>(dialog, "k_dividends_in");
        // 配当受入 is a withheld account's only.
        QCOMPARE(k_dividends_in->isEnabled(), withholds(kind));
        if (dividends_in) k_dividends_in->setChecked(true);
        press(dialog, "k_return");
    });
    press(window, "k_add");
}

// Read from the journal behind the window, so a test can compare what was recorded with what the
// grid listed.
std::vector<account> accounts_of(main_window& window) {
    return window.book()->accounts();
}

// A buy in the buy window, with the account named chosen in the band (empty: as it opens).
journal_row buy_in(main_window& window, const QString& account_name, const char* code = "7203",
                   const char* price = "1000", const char* count = "100") {
    // The window is worked as a user would: the account first, then code, price and count,
    // k_keisan to calculate and k_return to post. An empty account name leaves the band alone,
    // which is how the default account is tested.
    in_dialog(&window, "k_kai", [&](QWidget* dialog) {
        if (!account_name.isEmpty()) {
            auto* l_account = find<QComboBox>(dialog, "l_account");
            l_account->setCurrentIndex(l_account->findText(account_name));
        }
        type_into(dialog, "l_code", QString::fromLatin1(code));
        type_into(dialog, "l_cost", QString::fromLatin1(price));
        type_into(dialog, "l_numral", QString::fromLatin1(count));
        press(dialog, "k_keisan");
        press(dialog, "k_return");
    });
    // Taken from the journal and not from the window, so the account checked by the callers is the
    // one posted. The journal must hold a row by now, as front() needs one.
    return window.book()->last_rows(1).front();
}

// Ids as add_account returned them. A row in no account carries 0 instead.
struct two_accounts {
    std::int64_t taxable, nisa;
};

// 7203 bought in a withheld account and in a NISA account, 8306 in none.
two_accounts post_in_two_accounts(main_window& window) {
    // The 0 given in each account is only a placeholder; the id to use is the one returned. Braced
    // initialisers run in order, so the withheld account is added before the NISA one, and the
    // holdings tests count on that order of rows.
    journal& book = *window.book();
    const two_accounts a{
        book.add_account(
            {0, "SBI 特定", "SBI証券", account_kind::specified_withheld, false, false}),
        book.add_account({0, "SBI 成長", "SBI証券", account_kind::nisa_growth, false, false})};
    using namespace test_rows;
    // Rows go straight into the journal, past the buy window. The ledger text is that of the
    // window's ledger as it stands, so these buys take no cash from it.
    const auto post = [&](std::int64_t account, journal_row row) {
        row.account = account;
        row.ledger_text = ledger_text(window.ram());
        book.append(row);
    };
    // The costs the holdings tests expect come from here: 100 at 800 is 80,000, 100 at 1,500 is
    // 150,000 and 200 at 1,420 is 284,000, together 514,000. The same security stands in two
    // accounts with different counts and prices, so a mix-up between them shows.
    post(0, buy(0, day(2025, 4, 1), "8306", 100, 800, 0, 0, "三菱ＵＦＪ"));
    post(a.taxable, buy(0, day(2025, 4, 1), "7203", 100, 1500, 0, 0, "トヨタ自動車"));
    post(a.nisa, buy(0, day(2025, 5, 1), "7203", 200, 1420, 0, 0, "トヨタ自動車"));
    return a;
}

} // namespace

// Each test opens a session of its own, so no accounts or rows pass from one to the next. Most of
// the checks run inside a dialog, in an action given to in_dialog or when_modal. A failed QVERIFY
// or QCOMPARE there returns from that action only, so several results are carried out in locals
// and checked once the dialog has closed.
class accounts_windows_test : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function, so the watchdog starts
    // afresh every time. An empty string from check() means nothing to report; any other text
    // fails the test and is its message.
    void init() { watchdog::start(); }
    void cleanup() { QVERIFY2(watchdog::check().isEmpty(), qPrintable(watchdog::check())); }

    void the_accounts_window_adds_renames_and_closes() {
        session s(ledger_with_cash());
        QVERIFY(s.window->book());
        // The accounts window stays open through all the steps below, so the grid is read after
        // each change without being opened again.
        const dialog_run run = in_dialog(s.window.get(), "m_accounts", [&](QWidget* window) {
            QCOMPARE(window->objectName(), QStringLiteral("accounts"));
            add_account(window, "SBI証券 特定", "SBI証券", account_kind::specified_withheld, true);
            add_account(window, "SBI証券 NISA", "SBI証券", account_kind::nisa_growth);
            QCOMPARE(
                view_row(window, "accounts_view", 0),
                (QStringList{"SBI証券 特定", "SBI証券", "特定口座（源泉徴収あり）", "あり", ""}));
            QCOMPARE(view_row(window, "accounts_view", 1),
                     (QStringList{"SBI証券 NISA", "SBI証券", "NISA 成長投資枠", "", ""}));
            // A name taken is refused, and the dialog stays open to correct it.
            QString told;
            // Nothing in this block runs until k_rename is pressed further down. The outer action
            // then works the rename dialog, and the inner one, set just before k_return, meets the
            // message box that the taken name brings up.
            when_modal([&](QWidget* dialog) {
                type_into(dialog, "l_account_name", QStringLiteral("SBI証券 NISA"));
                when_modal([&told](QWidget* box) {
                    told = static_cast<QMessageBox*>(box)->text();
                    box->close();
                });
                press(dialog, "k_return");
                // Waits until the message box is gone and the rename dialog is the active modal
                // window again; typing sooner could go to a dialog still blocked.
                QTRY_COMPARE(QApplication::activeModalWidget(), dialog);
                type_into(dialog, "l_account_name", QStringLiteral("SBI 特定"));
                press(dialog, "k_return");
            });
            find<QTableWidget>(window, "accounts_view")->selectRow(0);
            press(window, "k_rename");
            // told is filled only if the refusal came up, so this also fails when the taken name
            // was let through without a word.
            QVERIFY(told.contains("SBI証券 NISA"));
            QCOMPARE(view_row(window, "accounts_view", 0).front(), QStringLiteral("SBI 特定"));
            // Closed after a question; it stays in the list, marked.
            find<QTableWidget>(window, "accounts_view")->selectRow(1);
            // The row must be selected before the press and the answer set before it too, since
            // the question comes up during the click.
            when_modal([](QWidget* box) {
                QCOMPARE(box->objectName(), QStringLiteral("close_account_question"));
                find<QAbstractButton>(box, "yes")->click();
            });
            press(window, "k_close_account");
            QCOMPARE(view_row(window, "accounts_view", 1).back(), QStringLiteral("閉鎖"));
            QCOMPARE(cut_cells(window, "accounts_view"), QStringList());
            press(window, "k_close");
        });
        // Tells a window that never opened, where none of the checks above would have run, from
        // one that opened and was closed by its own button.
        QVERIFY(run.came_up && run.closed_by_act);
        const std::vector<account> kept = accounts_of(*s.window);
        // Still two: closing marks an account and does not remove it, so rows that carry its id
        // can go on naming it.
        QCOMPARE(kept.size(), std::size_t{2});
        QCOMPARE(kept[0].name, std::string("SBI 特定"));
        QCOMPARE(kept[0].broker, std::string("SBI証券"));
        QVERIFY(kept[0].kind == account_kind::specified_withheld);
        QVERIFY(kept[0].dividends_in_account && !kept[0].closed);
        QVERIFY(kept[1].kind == account_kind::nisa_growth);
        QVERIFY(!kept[1].dividends_in_account && kept[1].closed);
    }

    // Without an account the band shows none and posts in none: the window as it always was.
    void without_accounts_the_band_posts_in_none() {
        session s(ledger_with_cash());
        QVERIFY(s.window->book());
        QSize plain;
        // Hidden, the account box still has its one entry for no account, so posting reads it in
        // the same way with or without accounts. The size is kept for comparison once an account
        // exists.
        in_dialog(s.window.get(), "k_kai", [&](QWidget* dialog) {
            auto* l_account = find<QComboBox>(dialog, "l_account");
            QVERIFY(!l_account->isVisible());
            QCOMPARE(l_account->count(), 1);
            QCOMPARE(l_account->currentText(), account_texts::none_chosen());
            plain = dialog->size();
        });
        const journal_row row = buy_in(*s.window, {});
        QCOMPARE(row.kind, journal_kind::buy);
        QCOMPARE(row.account, 0);
        // With an account the band grows by its row.
        s.window->book()->add_account(
            {0, "楽天 特定", "楽天証券", account_kind::specified, false, false});
        // Both windows are opened anew after the account was added, as the band is looked at as it
        // comes up.
        for (const char* opener : {"k_kai", "k_uri"})
            in_dialog(s.window.get(), opener, [&](QWidget* dialog) {
                auto* l_account = find<QComboBox>(dialog, "l_account");
                QVERIFY(l_account->isVisible());
                // On a row of its own above the security, whole inside the window.
                const QRect box(l_account->mapTo(dialog, QPoint(0, 0)), l_account->size());
                const QWidget* l_code = find<QWidget>(dialog, "l_code");
                QVERIFY(dialog->rect().contains(box));
                QVERIFY(box.bottom() < l_code->mapTo(dialog, QPoint(0, 0)).y());
                // The earlier size was taken from the buy window, so only that window can be held
                // to it.
                if (QString(opener) == "k_kai") QVERIFY(dialog->height() > plain.height());
            });
    }

    // The band offers the open accounts after （口座を選ばない）, the last one used first; a
    // closed account is not offered.
    void the_band_defaults_to_the_last_account_used() {
        session s(ledger_with_cash());
        journal& book = *s.window->book();
        const std::int64_t taxable = book.add_account(
            {0, "SBI 特定", "SBI証券", account_kind::specified_withheld, false, false});
        const std::int64_t other =
            book.add_account({0, "楽天 特定", "楽天証券", account_kind::specified, false, false});
        const std::int64_t closed =
            book.add_account({0, "旧口座", "松井証券", account_kind::general, false, false});
        // Added last and then closed, so a band that took the newest account, or forgot to leave
        // out closed ones, would show here.
        book.close_account(closed);
        in_dialog(s.window.get(), "k_kai", [&](QWidget* dialog) {
            auto* l_account = find<QComboBox>(dialog, "l_account");
            // No account and the two open ones. Index 0 is current because adding an account does
            // not count as using it; no posting has named one yet.
            QCOMPARE(l_account->count(), 3);
            QCOMPARE(l_account->itemText(0), account_texts::none_chosen());
            QCOMPARE(l_account->currentIndex(), 0);
            QCOMPARE(l_account->findText(QStringLiteral("旧口座")), -1);
        });
        // The first buy names an account and the second leaves the band as it opens, so the second
        // can land in the same account only through the remembered default. The third changes the
        // default again.
        QCOMPARE(buy_in(*s.window, QStringLiteral("楽天 特定")).account, other);
        QCOMPARE(buy_in(*s.window, {}, "6758").account, other);
        QCOMPARE(buy_in(*s.window, QStringLiteral("SBI 特定")).account, taxable);
        // The last account was set by a buy, yet the sell window opens with it too: the two
        // windows share one default.
        for (const char* opener : {"k_kai", "k_uri"})
            in_dialog(s.window.get(), opener, [&](QWidget* dialog) {
                QCOMPARE(find<QComboBox>(dialog, "l_account")->currentText(),
                         QStringLiteral("SBI 特定"));
            });
        // Back to none, which is then the default.
        QCOMPARE(buy_in(*s.window, account_texts::none_chosen()).account, 0);
        in_dialog(s.window.get(), "k_kai", [&](QWidget* dialog) {
            QCOMPARE(find<QComboBox>(dialog, "l_account")->currentIndex(), 0);
        });
    }

    // This year's room from the NISA accounts' rows: a 2025 sale frees its book value in 2026,
    // this year's sale only from 2027; the rows of other accounts count for nothing.
    void the_nisa_window_shows_this_years_room() {
        // Made before the session and, as a local, let go after it, so the window sees this date
        // for its whole life. The year decides which buys use up this year's room.
        const fixed_today now{std::chrono::year{2026} / 12 / 21};
        session s(ledger_with_cash());
        journal& book = *s.window->book();
        const std::int64_t growth =
            book.add_account({0, "SBI 成長", "SBI証券", account_kind::nisa_growth, false, false});
        const std::int64_t tsumitate = book.add_account(
            {0, "SBI つみたて", "SBI証券", account_kind::nisa_tsumitate, false, false});
        const std::int64_t taxable = book.add_account(
            {0, "SBI 特定", "SBI証券", account_kind::specified_withheld, false, false});
        using namespace test_rows;
        const auto post = [&](std::int64_t account, journal_row row) {
            row.account = account;
            row.ledger_text = ledger_text(s.window->ram());
            book.append(row);
        };
        // 1,800,000 of growth room used in 2025. The sale below of half the shares frees their
        // cost, 900,000, and not the 1,000,000 they were sold for. The 1000 and 100 at the end of
        // the buy add nothing to the room used.
        post(growth, buy(0, day(2025, 3, 10), "7203", 1000, 1800, 1000, 100));
        post(growth, sell(0, day(2025, 11, 4), "7203", 500, 2000));
        // 500 at 2,900 is the 1,450,000 used this year, leaving 950,000 of 2,400,000. The June
        // sale of 100 gives nothing back yet: its cost, 100 at 2,900, is the 290,000 shown as free
        // from 2027.
        post(growth, buy(0, day(2026, 1, 15), "6758", 500, 2900, 1000, 100));
        post(tsumitate, buy(0, day(2026, 2, 2), "1306", 400, 2750, 0, 0));
        post(growth, sell(0, day(2026, 6, 2), "6758", 100, 3000));
        // Nine million in a taxable account, large enough to upset any figure below if it were
        // counted.
        post(taxable, buy(0, day(2026, 6, 2), "9984", 1000, 9000, 0, 0));
        const dialog_run run = in_dialog(s.window.get(), "m_nisa", [](QWidget* window) {
            QCOMPARE(window->objectName(), QStringLiteral("nisa_room"));
            QCOMPARE(view_row(window, "nisa_view", 0),
                     (QStringList{"成長投資枠（2026年）", "2,400,000", "1,450,000", "950,000"}));
            QCOMPARE(
                view_row(window, "nisa_view", 1),
                (QStringList{"つみたて投資枠（2026年）", "1,200,000", "1,100,000", "100,000"}));
            // The lifetime figure takes the cost still held: 1,800,000 less 900,000 plus 1,450,000
            // is 2,350,000 for growth, and 1,100,000 of tsumitate makes 3,450,000. The June sale
            // is not taken off until next year.
            QCOMPARE(view_row(window, "nisa_view", 2),
                     (QStringList{"生涯非課税限度額", "18,000,000", "3,450,000", "14,550,000"}));
            QCOMPARE(view_row(window, "nisa_view", 3),
                     (QStringList{"　うち成長投資枠", "12,000,000", "2,350,000", "9,650,000"}));
            QCOMPARE(view_row(window, "nisa_view", 4),
                     (QStringList{"今年の売却で 2027年1月1日から空く枠", "", "290,000", ""}));
            QCOMPARE(cut_cells(window, "nisa_view"), QStringList());
            press(window, "k_close");
        });
        QVERIFY(run.came_up && run.closed_by_act);
    }

    // Each account's holdings apart, with the account's total after them and the total of all
    // last; the filter shows one account, or the postings in none.
    void the_holdings_window_shows_each_accounts_holdings_and_totals() {
        session s(ledger_with_cash());
        const two_accounts a = post_in_two_accounts(*s.window);
        const dialog_run run = in_dialog(s.window.get(), "m_holdings", [&](QWidget* window) {
            auto* view = find<QTableView>(window, "holdings_view");
            QVERIFY(!view->isColumnHidden(holdings_model::account));
            // Reads through the model, so the order of columns on the screen does not matter. It
            // is asked again after the filter changes and then gives the new rows.
            const auto cells = [view](int row) {
                QStringList texts;
                for (const int c : {int{holdings_model::code}, int{holdings_model::account},
                                    int{holdings_model::shares}, int{holdings_model::cost}})
                    texts << view->model()->index(row, c).data().toString();
                return texts;
            };
            // Three holdings, a subtotal after each as no account holds two securities, and the
            // total. The postings in no account come first, then the accounts in the order they
            // were added.
            QCOMPARE(view->model()->rowCount(), 7);
            QCOMPARE(cells(0), (QStringList{"8306", "（口座なし）", "100", "80,000"}));
            QCOMPARE(cells(1), (QStringList{"小計", "（口座なし）", "", "80,000"}));
            QCOMPARE(cells(2), (QStringList{"7203", "SBI 特定", "100", "150,000"}));
            QCOMPARE(cells(3), (QStringList{"小計", "SBI 特定", "", "150,000"}));
            QCOMPARE(cells(4), (QStringList{"7203", "SBI 成長", "200", "284,000"}));
            QCOMPARE(cells(5), (QStringList{"小計", "SBI 成長", "", "284,000"}));
            QCOMPARE(cells(6), (QStringList{"合計", "", "", "514,000"}));
            // A price typed is the security's, in every account; a NISA holding pays no tax, and
            // the total of all adds up the accounts' own.
            auto* box = find<QLineEdit>(window, "l_todays_price_2");
            activate(box);
            box->setFocus();
            QTest::keyClicks(box, QStringLiteral("2000"));
            QTest::keyClick(box, Qt::Key_Return);
            settle();
            const auto figure = [view](int row, int column) {
                return view->model()->index(row, column).data().toString();
            };
            QCOMPARE(figure(4, holdings_model::todays_price), QStringLiteral("2,000"));
            QVERIFY(!figure(4, holdings_model::price_date).isEmpty());
            QCOMPARE(figure(4, holdings_model::transfer_tax), QStringLiteral("0"));
            // Bought at 1,500 and priced at 2,000, the taxable holding has a gain to tax. 8306 was
            // given no price and the NISA holding owes nothing, so the total's tax is this row's
            // alone.
            QVERIFY(figure(2, holdings_model::transfer_tax) != QStringLiteral("0"));
            QCOMPARE(figure(6, holdings_model::transfer_tax),
                     figure(2, holdings_model::transfer_tax));
            auto* filter = find<QComboBox>(window, "l_account_filter");
            QVERIFY(filter->isVisible());
            // setCurrentIndex does not send activated, which Qt keeps for a choice made by the
            // user, so the signal is sent by hand. The entry is found by the account id it carries
            // as a qint64.
            filter->setCurrentIndex(filter->findData(qint64{a.nisa}));
            emit filter->activated(filter->currentIndex());
            // One holding and the total: with a single account shown there is no subtotal, which
            // would only repeat the total.
            QCOMPARE(view->model()->rowCount(), 2);
            QCOMPARE(cells(0), (QStringList{"7203", "SBI 成長", "200", "284,000"}));
            QCOMPARE(cells(1), (QStringList{"合計", "", "", "284,000"}));
        });
        QVERIFY(run.came_up);
    }

    // The sell window's band offers the holdings of the account chosen.
    void the_sell_windows_holdings_follow_the_account() {
        session s(ledger_with_cash());
        const two_accounts a = post_in_two_accounts(*s.window);
        // Makes the sell window open in the taxable account, as if it had been used last.
        s.window->book()->set_last_account(a.taxable);
        in_dialog(s.window.get(), "k_uri", [&](QWidget* dialog) {
            auto* l_account = find<QComboBox>(dialog, "l_account");
            auto* l_holding = find<QComboBox>(dialog, "l_holding");
            // Starts at 1 because the entry at 0 is no holding; it is the one the box goes back to
            // when a choice is let go.
            const auto offered = [l_holding] {
                QStringList items;
                for (int i = 1; i < l_holding->count(); ++i) items << l_holding->itemText(i);
                return items;
            };
            QCOMPARE(l_account->currentText(), QStringLiteral("SBI 特定"));
            QCOMPARE(offered().size(), 1);
            QVERIFY(offered().front().contains("100"));
            l_holding->setCurrentIndex(1);
            // Sent by hand, as setting the index alone is not a user's choice to Qt. Choosing the
            // holding is what fills in the code.
            emit l_holding->activated(1);
            QCOMPARE(find<QLineEdit>(dialog, "l_code")->text(), QStringLiteral("7203"));
            // No activated this time: the change of the account's index alone has to bring the
            // other holdings. Both accounts hold 7203, so the share count, 200 and not 100, tells
            // them apart.
            l_account->setCurrentIndex(l_account->findText(QStringLiteral("SBI 成長")));
            QCOMPARE(offered().size(), 1);
            QVERIFY(offered().front().contains("200"));
            // The holding chosen in the other account is let go.
            QCOMPARE(l_holding->currentIndex(), 0);
            QCOMPARE(find<QLineEdit>(dialog, "l_code")->text(), QString());
            // Entry 0 is no account, where 8306 is the only holding.
            l_account->setCurrentIndex(0);
            QCOMPARE(offered(), QStringList{l_holding->itemText(1)});
            QVERIFY(offered().front().startsWith("8306"));
        });
    }

    // 移管: shares moved to another account keep their cost; out of a NISA account they move at
    // the day's price, which becomes their cost. A NISA account takes none; undo takes one back.
    void a_transfer_moves_shares_to_another_account() {
        const fixed_today now{std::chrono::year{2026} / 12 / 21};
        session s(ledger_with_cash());
        const two_accounts a = post_in_two_accounts(*s.window);
        const std::int64_t other = s.window->book()->add_account(
            {0, "楽天 特定", "楽天証券", account_kind::specified, false, false});
        // Works the holdings out afresh from the journal's rows on each call, so it shows what was
        // recorded and not what a window displays. An account without 7203 gives a pair of zeros.
        const auto held_in = [&s](std::int64_t account) {
            journal& book = *s.window->book();
            for (const holding& h : work_out_holdings(book.rows(), book.accounts()))
                if (h.account == account && h.code == "7203") return std::pair{h.shares, h.cost};
            return std::pair<std::int64_t, std::int64_t>{0, 0};
        };
        // Opens the holdings window, makes the given row current, since that is the holding
        // k_transfer moves, and lets fill complete the dialog before k_return. The row number
        // depends on the transfers already made, so it has to be counted again for each call.
        const auto transfer = [&](int row, const std::function<void(QWidget*)>& fill) {
            in_dialog(s.window.get(), "m_holdings", [&](QWidget* window) {
                find<QTableView>(window, "holdings_view")
                    ->setCurrentIndex(
                        find<QTableView>(window, "holdings_view")->model()->index(row, 0));
                when_modal([&](QWidget* dialog) {
                    QCOMPARE(dialog->objectName(), QStringLiteral("transfer"));
                    fill(dialog);
                    press(dialog, "k_return");
                });
                press(window, "k_transfer");
                press(window, "k_close");
            });
        };
        // Rows: 8306 (none), its total, 7203 in SBI 特定, its total, 7203 in SBI 成長, …
        transfer(2, [](QWidget* dialog) {
            auto* to = find<QComboBox>(dialog, "l_to_account");
            QCOMPARE(to->count(), 1); // neither the account itself nor a NISA account
            QCOMPARE(to->currentText(), QStringLiteral("楽天 特定"));
            QVERIFY(!dialog->findChild<QLineEdit*>(QStringLiteral("l_transfer_price")));
            type_into(dialog, "l_transfer_shares", QStringLiteral("40"));
        });
        QCOMPARE(held_in(a.taxable), (std::pair<std::int64_t, std::int64_t>{60, 90000}));
        QCOMPARE(held_in(other), (std::pair<std::int64_t, std::int64_t>{40, 60000}));
        // One row records both sides: account is where the shares leave, to_account where they
        // arrive, and position_cost the cost that travels with them.
        const journal_row row = s.window->book()->last_rows(1).front();
        QCOMPARE(row.kind, journal_kind::transfer);
        QCOMPARE(row.account, a.taxable);
        QCOMPARE(row.to_account, other);
        QCOMPARE(row.shares, 40);
        QCOMPARE(row.position_cost, 60000);
        // Rows now: 8306, total, 7203 SBI 特定, total, 7203 SBI 成長, …
        transfer(4, [](QWidget* dialog) {
            QCOMPARE(find<QComboBox>(dialog, "l_to_account")->count(), 2);
            type_into(dialog, "l_transfer_price", QStringLiteral("2000"));
        });
        QCOMPARE(held_in(a.nisa), (std::pair<std::int64_t, std::int64_t>{0, 0}));
        // 200 at the day's 2,000 come in at 400,000, on top of the 60 shares at 90,000. Their old
        // cost of 284,000 plays no further part.
        QCOMPARE(held_in(a.taxable), (std::pair<std::int64_t, std::int64_t>{260, 490000}));
        // Only the last move is undone: the NISA holding is back at its old cost, while the 40
        // shares moved before stay in the other account, so 60 remain here.
        s.window->findChild<QAction*>(QStringLiteral("m_undo"))->trigger();
        settle();
        QCOMPARE(held_in(a.nisa), (std::pair<std::int64_t, std::int64_t>{200, 284000}));
        QCOMPARE(held_in(a.taxable), (std::pair<std::int64_t, std::int64_t>{60, 90000}));
    }

    // An old NISA holding past its period is marked, and its move takes the whole holding to a
    // taxable account at the price of the period's last business day: 100 shares bought in 2020
    // at 1,000 move at 2024-12-30's 1,500, their cost 150,000; a sale at 1,600 gains 10,000.
    void an_old_nisa_holding_past_its_period_moves_at_the_days_price() {
        // After the end of 2024, when the period of the 2020 buy ran out, and before the end of
        // 2025, when that of the 2021 buy does. One holding is therefore marked and the other is
        // not.
        const fixed_today now{std::chrono::year{2025} / 3 / 10};
        session s(ledger_with_cash());
        journal& book = *s.window->book();
        const std::int64_t taxable =
            book.add_account({0, "SBI 特定", "SBI証券", account_kind::specified, false, false});
        const std::int64_t old_nisa =
            book.add_account({0, "SBI 旧NISA", "SBI証券", account_kind::old_nisa, false, false});
        using namespace test_rows;
        const auto post = [&](std::int64_t account, journal_row row) {
            row.account = account;
            row.ledger_text = ledger_text(s.window->ram());
            book.append(row);
        };
        post(old_nisa, buy(0, day(2020, 3, 2), "7203", 100, 1000, 0, 0, "トヨタ自動車"));
        post(old_nisa, buy(0, day(2021, 3, 1), "8306", 100, 800, 0, 0, "三菱ＵＦＪ")); // to 2025
        const dialog_run run = in_dialog(s.window.get(), "m_holdings", [&](QWidget* window) {
            auto* view = find<QTableView>(window, "holdings_view");
            // The role can be given because the year the period ended is in the tooltip and not in
            // the cell's text.
            const auto cell = [view](int row, int column, int role = Qt::DisplayRole) {
                return view->model()->index(row, column).data(role).toString();
            };
            QCOMPARE(cell(0, holdings_model::account), QStringLiteral("SBI 旧NISA（期間満了）"));
            QVERIFY(cell(0, holdings_model::account, Qt::ToolTipRole).contains("2024"));
            QCOMPARE(cell(1, holdings_model::account), QStringLiteral("SBI 旧NISA"));
            view->setCurrentIndex(view->model()->index(0, 0));
            when_modal([](QWidget* dialog) {
                QCOMPARE(dialog->objectName(), QStringLiteral("transfer"));
                // The dialog opens with the period's last business day and not with today's 10
                // March 2025, as the move belongs to the day the period ended.
                QCOMPARE(find<QDateEdit>(dialog, "l_transfer_date")->date(), QDate(2024, 12, 30));
                auto* shares = find<QLineEdit>(dialog, "l_transfer_shares");
                QCOMPARE(shares->text(), QStringLiteral("100"));
                QVERIFY(!shares->isEnabled()); // the whole holding moves
                auto* to = find<QComboBox>(dialog, "l_to_account");
                QCOMPARE(to->count(), 1);
                QCOMPARE(to->currentText(), QStringLiteral("SBI 特定"));
                type_into(dialog, "l_transfer_price", QStringLiteral("1500"));
                press(dialog, "k_return");
            });
            press(window, "k_transfer");
            // The same window shows the result without being opened again. The taxable account was
            // added first, so its holding now takes row 0, with 100 at 1,500 as its cost.
            QCOMPARE(cell(0, holdings_model::code), QStringLiteral("7203"));
            QCOMPARE(cell(0, holdings_model::account), QStringLiteral("SBI 特定"));
            QCOMPARE(cell(0, holdings_model::cost), QStringLiteral("150,000"));
            QCOMPARE(cell(0, holdings_model::unit_cost), QStringLiteral("1,500"));
            press(window, "k_close");
        });
        QVERIFY(run.came_up);
        const journal_row moved = book.last_rows(1).front();
        QCOMPARE(moved.kind, journal_kind::transfer);
        QCOMPARE(moved.account, old_nisa);
        QCOMPARE(moved.to_account, taxable);
        QVERIFY(moved.trade_date == day(2024, 12, 30));
        QCOMPARE(moved.shares, 100);
        QCOMPARE(moved.position_cost, 150000);
        // Dated after the move, so the shares sold are those that came in at 1,500. 100 at 1,600
        // brings 160,000.
        post(taxable, sell(0, day(2025, 3, 3), "7203", 100, 1600));
        const journal_row sale = book.last_rows(1).front();
        // Costs are kept by the sale's seq, and at() throws if the sale has none. The gain is
        // 10,000; counted from the 1,000 first paid it would be 60,000.
        const sale_costs costs = costs_of_sales(book.rows(), book.accounts());
        QCOMPARE(costs.at(sale.seq), 150000);
        QCOMPARE(sale.amount - costs.at(sale.seq), 10000);
    }

    // A buy beyond the NISA's room is refused with the room left named, calmly, and the buy
    // window stays open to change it; one within the room is posted.
    void a_nisa_buy_beyond_the_room_is_refused_and_the_window_stays_open() {
        const fixed_today now{std::chrono::year{2026} / 12 / 21};
        session s(ledger_with_cash());
        journal& book = *s.window->book();
        const std::int64_t growth =
            book.add_account({0, "SBI 成長", "SBI証券", account_kind::nisa_growth, false, false});
        using namespace test_rows;
        // 500 at 4,000 uses 2,000,000 of the year's 2,400,000 and leaves 400,000. It is posted
        // straight to the journal, so the window has to find the room from the rows.
        journal_row bought = buy(0, day(2026, 3, 2), "6758", 500, 4000, 0, 0);
        bought.account = growth;
        bought.ledger_text = ledger_text(s.window->ram());
        book.append(bought);
        book.set_last_account(growth);
        // Kept to show that the refusal writes no row.
        const std::int64_t rows_before = book.row_count();
        QString told;
        bool information = false, stayed_open = false;
        const dialog_run run = in_dialog(s.window.get(), "k_kai", [&](QWidget* dialog) {
            QCOMPARE(find<QComboBox>(dialog, "l_account")->currentText(),
                     QStringLiteral("SBI 成長"));
            type_into(dialog, "l_code", QStringLiteral("7203"));
            type_into(dialog, "l_cost", QStringLiteral("5000"));
            type_into(dialog, "l_numral", QStringLiteral("100"));
            press(dialog, "k_keisan");
            // Set after k_keisan and just before k_return, since it is the posting that is
            // refused. The text and icon are copied out here because the box is gone once it is
            // answered.
            when_modal([&](QWidget* box) {
                auto* message = qobject_cast<QMessageBox*>(box);
                QVERIFY(message);
                told = message->text();
                information = message->icon() == QMessageBox::Information;
                message->button(QMessageBox::Ok)->click();
            });
            press(dialog, "k_return");
            QTRY_VERIFY(!told.isEmpty());
            settle();
            // Noted while the action still runs; after in_dialog comes back the window has closed
            // by the second, accepted buy.
            stayed_open = dialog->isVisible();
            QCOMPARE(book.row_count(), rows_before);
            // Within the 400,000 left: posted.
            type_into(dialog, "l_numral", QStringLiteral("80"));
            press(dialog, "k_keisan");
            press(dialog, "k_return");
        });
        QVERIFY(run.came_up && run.closed_by_act);
        QVERIFY(stayed_open);
        QVERIFY(information);
        // The message has to name what the buy needs, 100 at 5,000, as well as the room left and
        // the quota it belongs to.
        for (const char* part : {"500,000", "400,000", "成長投資枠"})
            QVERIFY2(told.contains(QString::fromUtf8(part)), qPrintable(told));
        const journal_row row = book.last_rows(1).front();
        QCOMPARE(row.kind, journal_kind::buy);
        QCOMPARE(row.account, growth);
        QCOMPARE(row.amount, 400000);
    }

    // A sale in a NISA account shows no transfer tax, as it is posted; in a withheld account
    // the tax the broker withholds.
    void a_sale_shows_the_tax_of_its_account() {
        session s(ledger_with_cash());
        const two_accounts a = post_in_two_accounts(*s.window);
        struct sold {
            std::int64_t account;
            QString tax;
        };
        // Empty: a tax withheld, whatever it is, as long as it is the one posted.
        for (const sold& c : {sold{a.nisa, "0"}, sold{a.taxable, {}}}) {
            s.window->book()->set_last_account(c.account);
            QString shown;
            in_dialog(s.window.get(), "k_uri", [&](QWidget* dialog) {
                type_into(dialog, "l_code", QStringLiteral("7203"));
                type_into(dialog, "l_buy_num", QStringLiteral("100"));
                type_into(dialog, "l_sell_money", QStringLiteral("2000"));
                press(dialog, "k_keisan");
                // The tax is read after k_keisan and before k_return, while the window still shows
                // the figures about to be posted.
                shown = cell_text(find<QTableWidget>(dialog, "sell_fig"), 4, 1);
                press(dialog, "k_return");
            });
            if (!c.tax.isEmpty()) QCOMPARE(shown, c.tax);
            const journal_row row = s.window->book()->last_rows(1).front();
            QCOMPARE(row.kind, journal_kind::sell);
            QCOMPARE(row.account, c.account);
            // The window groups digits with commas and the row holds a plain number, so the commas
            // are dropped from a copy first.
            QCOMPARE(QString(shown).remove(QLatin1Char(',')), QString::number(row.transfer_tax));
            QVERIFY(c.tax == "0" || row.transfer_tax > 0);
        }
    }

    // The price for a wanted net in a NISA account is worked out without the transfer tax the
    // sale will not pay: lower than in no account, and the net is then reached.
    void a_nisa_sales_wanted_net_takes_no_tax() {
        session s(ledger_with_cash());
        const two_accounts a = post_in_two_accounts(*s.window);
        // Opens the sell window in the given account and has k_reverse work out the selling price
        // for a net of 10,000. No sale is posted, so the second call starts from the same journal.
        const auto price_for = [&](std::int64_t account) {
            s.window->book()->set_last_account(account);
            QString price, profit;
            in_dialog(s.window.get(), "k_uri", [&](QWidget* dialog) {
                // None of the accounts holds 9999, so the buying price typed below is the cost in
                // both runs, and only the account differs.
                type_into(dialog, "l_code", QStringLiteral("9999"));
                type_into(dialog, "l_buy_money", QStringLiteral("1000"));
                type_into(dialog, "l_buy_num", QStringLiteral("100"));
                type_into(dialog, "l_target", QStringLiteral("10000"));
                press(dialog, "k_reverse");
                price = find<QLineEdit>(dialog, "l_sell_money")->text();
                profit = cell_text(find<QTableWidget>(dialog, "sell_fig"), 5, 1);
            });
            // toInt gives 0 for an empty cell, so a price never worked out fails the comparison
            // below instead of passing unseen.
            return std::pair{price.remove(QLatin1Char(',')).toInt(),
                             profit.remove(QLatin1Char(',')).toInt()};
        };
        const auto [nisa_price, nisa_profit] = price_for(a.nisa);
        const auto [plain_price, plain_profit] = price_for(0);
        // Before any fees, 100 shares bought at 1,000 need 1,100 for a net of 10,000. With tax on
        // the gain the price must be higher, so the NISA price lies between the cost and the price
        // in no account.
        QVERIFY2(nisa_price > 1000 && nisa_price < plain_price,
                 qPrintable(QStringLiteral("%1 %2").arg(nisa_price).arg(plain_price)));
        // At least, not exactly: one step in the price changes the result by 100 shares' worth, so
        // the net may land a little above the target.
        QVERIFY(nisa_profit >= 10000);
        QVERIFY(plain_profit >= 10000);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the code moc makes for it is included here,
// after the class it needs to see.
TORUMEA_UI_TEST_MAIN(accounts_windows_test)
#include "accounts_windows_test.moc"
