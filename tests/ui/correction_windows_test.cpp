// Correcting the past from the history window: a posting corrected in its own window, filled
// with its values, or deleted after asking; a correction that cannot hold refused with its
// reason; undo and redo of whole steps from the edit menu.
#include "tests/ui/ui_test_support.h"

#include "core/journal/journal.h"
#include "core/tax/holdings.h"
#include "ui/main_window.h"
#include "ui/toolkit/set_fig.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace torumea;
using namespace torumea::testing;

namespace {

void type_into(QWidget* dialog, const char* name, const QString& text) {
    QWidget* box = find<QWidget>(dialog, name);
    if (auto* combo = qobject_cast<QComboBox*>(box)) box = combo->lineEdit();
    qobject_cast<QLineEdit*>(box)->selectAll();
    type_text(box, text);
}

void press(QWidget* window, const char* name) {
    QTest::mouseClick(find<QAbstractButton>(window, name), Qt::LeftButton);
}

QString text_of(QWidget* dialog, const char* name) {
    QWidget* box = find<QWidget>(dialog, name);
    if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->currentText();
    return qobject_cast<QLineEdit*>(box)->text();
}

QAction* action(QWidget* window, const char* name) {
    return find<QAction>(window, name);
}

// A main window on a new ledger with a deposit, two buys of 7203 and a sale, posted through
// their windows on 2025/6/2 … 6/5: the first buy is three postings back.
struct trading_session {
    trading_session() {
        folder.write(default_ram());
        window = std::make_unique<main_window>(folder.ledger());
        window->show();
        settle();
        in_dialog(window.get(), "k_input", [](QWidget* dialog) {
            find<QDateEdit>(dialog, "l_date")->setDate(QDate(2025, 6, 2));
            type_into(dialog, "l_add_cash", QStringLiteral("1000000"));
            press(dialog, "k_keisan");
            press(dialog, "k_return");
        });
        buy(1500, 100, QDate(2025, 6, 3));
        buy(1420, 200, QDate(2025, 6, 4));
        in_dialog(window.get(), "k_uri", [](QWidget* dialog) {
            type_into(dialog, "l_code", QStringLiteral("7203"));
            find<QDateEdit>(dialog, "l_date")->setDate(QDate(2025, 6, 5));
            type_into(dialog, "l_buy_num", QStringLiteral("250"));
            type_into(dialog, "l_sell_money", QStringLiteral("1600"));
            press(dialog, "k_keisan");
            press(dialog, "k_return");
        });
    }
    void buy(int price, int count, QDate date) {
        in_dialog(window.get(), "k_kai", [&](QWidget* dialog) {
            type_into(dialog, "l_code", QStringLiteral("7203"));
            type_into(dialog, "l_name", QStringLiteral("トヨタ自動車"));
            find<QDateEdit>(dialog, "l_date")->setDate(date);
            type_into(dialog, "l_cost", QString::number(price));
            type_into(dialog, "l_numral", QString::number(count));
            press(dialog, "k_keisan");
            press(dialog, "k_return");
        });
    }
    std::int64_t held() {
        const std::vector<holding> all = work_out_holdings(window->book()->rows_without_ledgers());
        return all.empty() ? 0 : all.front().shares;
    }
    std::int32_t balance() const { return window->ram().cash_hist[0]; }
    // The seq of the nth row written (1 the opening).
    std::int64_t seq_of(int nth) { return window->book()->rows_without_ledgers()[nth - 1].seq; }
    // Opens the history and lets act drive it with the row of seq selected.
    void in_history(std::int64_t seq, const std::function<void(QWidget*)>& act) {
        when_modal([&, seq](QWidget* history) {
            QCOMPARE(history->objectName(), QStringLiteral("history"));
            auto* view = find<QTableView>(history, "history_view");
            for (int row = 0; row < view->model()->rowCount(); ++row)
                if (view->model()->index(row, 0).data().toLongLong() == seq) view->selectRow(row);
            act(history);
            qobject_cast<QDialog*>(history)->accept();
        });
        action(window.get(), "m_history")->trigger();
        settle();
    }

    ledger_folder folder;
    std::unique_ptr<main_window> window;
};

// The text of the history's cell in the column captioned `caption`, on the row of seq.
QString history_cell(QWidget* history, std::int64_t seq, const QString& caption) {
    auto* view = find<QTableView>(history, "history_view");
    QAbstractItemModel* model = view->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal).toString() != caption) continue;
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toLongLong() == seq)
                return model->index(row, column).data().toString();
    }
    return QStringLiteral("(none)");
}

} // namespace

class correction_windows_test : public QObject {
    Q_OBJECT

private slots:
    void init() { watchdog::start(); }
    void cleanup() { QVERIFY2(watchdog::check().isEmpty(), qPrintable(watchdog::check())); }

    // The first buy, three postings back, opened in the buy window with its values and
    // corrected to 150 shares: the balance after it falls by the extra cost, the holding
    // grows, the history shows the row as corrected; undo and redo take the pair whole.
    void a_buy_three_postings_back_is_corrected_in_its_own_window() {
        trading_session s;
        const std::int32_t before = s.balance();
        const std::string ledger_before = s.folder.read_text();
        QCOMPARE(s.held(), 50);
        const std::int64_t first_buy = s.seq_of(3);
        s.in_history(first_buy, [&](QWidget* history) {
            QVERIFY(find<QPushButton>(history, "k_correct")->isEnabled());
            when_modal([](QWidget* dialog) {
                QCOMPARE(dialog->objectName(), QStringLiteral("buy"));
                QCOMPARE(dialog->windowTitle(), QStringLiteral("買い訂正"));
                QCOMPARE(text_of(dialog, "l_code"), QStringLiteral("7203"));
                QCOMPARE(text_of(dialog, "l_cost"), QStringLiteral("1500"));
                QCOMPARE(text_of(dialog, "l_numral"), QStringLiteral("100"));
                QCOMPARE(find<QDateEdit>(dialog, "l_date")->date(), QDate(2025, 6, 3));
                type_into(dialog, "l_numral", QStringLiteral("150"));
                press(dialog, "k_keisan");
                press(dialog, "k_return");
            });
            press(history, "k_correct");
            QCOMPARE(history_cell(history, first_buy, QStringLiteral("取消")),
                     QStringLiteral("訂正済"));
            // Already corrected: it cannot be corrected again from its old row.
            QVERIFY(!find<QPushButton>(history, "k_correct")->isEnabled());
        });
        // 50 more shares at 1,500, the commission at its minimum both times.
        QCOMPARE(s.held(), 100);
        QCOMPARE(s.balance(), before - 75000);
        QCOMPARE(find<QComboBox>(s.window.get(), "k_money")->currentText(),
                 amount_text(s.balance()));
        const std::vector<journal_row> rows = s.window->book()->rows();
        QCOMPARE(rows[rows.size() - 2].kind, journal_kind::reversal);
        QCOMPARE(rows[rows.size() - 2].reverses, first_buy);
        QCOMPARE(rows.back().shares, 150);

        QAction* m_undo = action(s.window.get(), "m_undo");
        QAction* m_redo = action(s.window.get(), "m_redo");
        QCOMPARE(m_redo->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        QVERIFY(!m_redo->isEnabled());
        QCOMPARE(m_undo->text(),
                 QStringLiteral("取り消し(&U): 訂正: 買い 150株 @1,500円 7203 トヨタ自動車"));
        m_undo->trigger();
        settle();
        QCOMPARE(s.folder.read_text(), ledger_before);
        QCOMPARE(s.held(), 50);
        QVERIFY(m_redo->isEnabled());
        QCOMPARE(m_redo->text(),
                 QStringLiteral("やり直し(&R): 訂正: 買い 150株 @1,500円 7203 トヨタ自動車"));
        m_redo->trigger();
        settle();
        QCOMPARE(s.held(), 100);
        QVERIFY(!m_redo->isEnabled());
    }

    // The deposit deleted after the question: every later balance loses it. The second buy
    // deleted would leave the sale selling more than was held: refused with the reason, and
    // nothing written.
    void a_deletion_is_asked_and_one_that_cannot_hold_is_refused() {
        trading_session s;
        const std::int32_t before = s.balance();
        const std::int64_t rows_before = s.window->book()->row_count();
        const std::int64_t deposit = s.seq_of(2), second_buy = s.seq_of(4);
        s.in_history(second_buy, [&](QWidget* history) {
            when_modal([&](QWidget* question) {
                QCOMPARE(question->objectName(), QStringLiteral("delete_posting"));
                when_modal([&](QWidget* refusal) {
                    auto* box = qobject_cast<QMessageBox*>(refusal);
                    QVERIFY(box);
                    QVERIFY2(box->text().contains(QStringLiteral("保有していた株数より多く")),
                             qPrintable(box->text()));
                    box->button(QMessageBox::Ok)->click();
                });
                press(question, "yes");
            });
            press(history, "k_delete");
        });
        QCOMPARE(s.window->book()->row_count(), rows_before);
        QCOMPARE(s.balance(), before);

        s.in_history(deposit, [&](QWidget* history) {
            // Asked, and not done when the answer is no.
            when_modal([](QWidget* question) { press(question, "no"); });
            press(history, "k_delete");
            QCOMPARE(history_cell(history, deposit, QStringLiteral("取消")), QString());
            when_modal([](QWidget* question) { press(question, "yes"); });
            press(history, "k_delete");
            QCOMPARE(history_cell(history, deposit, QStringLiteral("取消")),
                     QStringLiteral("削除済"));
        });
        QCOMPARE(s.balance(), before - 1000000);
        QCOMPARE(s.held(), 50);
        QCOMPARE(action(s.window.get(), "m_undo")->text(),
                 QStringLiteral("取り消し(&U): 削除: 入金 1,000,000円"));
    }

    // A new posting after an undo drops the redo.
    void a_new_posting_after_an_undo_drops_the_redo() {
        trading_session s;
        QAction* m_undo = action(s.window.get(), "m_undo");
        QAction* m_redo = action(s.window.get(), "m_redo");
        m_undo->trigger();
        settle();
        QCOMPARE(s.held(), 300);
        QVERIFY(m_redo->isEnabled());
        QCOMPARE(m_redo->text(),
                 QStringLiteral("やり直し(&R): 売り 250株 @1,600円 7203 トヨタ自動車"));
        s.buy(1500, 10, QDate(2025, 6, 6));
        QVERIFY(!m_redo->isEnabled());
        m_redo->trigger(); // nothing to redo: nothing happens
        QCOMPARE(s.held(), 310);
    }
};

TORUMEA_UI_TEST_MAIN(correction_windows_test)
#include "correction_windows_test.moc"
