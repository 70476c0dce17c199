// The import window: a broker's file chosen, its preview (rows taken, rows skipped with their
// reasons), its marks mapped to accounts made on the way, the import written as one step that
// one undo takes back and redo puts back, and a second import of the file adding nothing.
#include "tests/ui/ui_test_support.h"

#include "core/journal/journal.h"
#include "ui/main_window.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <filesystem>
#include <fstream>

using namespace torumea;
using namespace torumea::testing;

namespace {

// Drives the import window with clicks and checks what it shows, then what reaches the journal and
// the cash. A test makes a cash_session, hands when_modal the steps for the import window, and
// then triggers the menu's m_import. Inside those steps, choose registers further handlers for the
// file dialog and for whatever follows it. Each handler has to be registered before the action
// that brings its window up. The journal and the cash are read after the import window has closed
// and settle has run.
const QString sbi_file = QStringLiteral(TORUMEA_IMPORT_DATA "/sbi_trades.csv");

void press(QWidget* window, const char* name) {
    QTest::mouseClick(find<QAbstractButton>(window, name), Qt::LeftButton);
}

QAction* action(QWidget* window, const char* name) {
    return find<QAction>(window, name);
}

// The preview's cells of a column, by its caption.
QStringList column_of(QTableWidget* view, const QString& caption) {
    QStringList cells;
    for (int column = 0; column < view->columnCount(); ++column)
        if (view->horizontalHeaderItem(column)->text() == caption)
            for (int row = 0; row < view->rowCount(); ++row)
                cells << view->item(row, column)->text();
    return cells;
}

// Chooses the file in the window's file dialog; what comes up next (the question whether a 特定
// account withholds, a message) goes to then.
void choose(QWidget* window, const QString& file,
            const std::function<void(QWidget*)>& then = nullptr) {
    // The lambda copies window, file and then, so they stay valid whenever the handler runs. The
    // nested registration below relies on the same copies.
    when_modal([=](QWidget* chooser) {
        auto* dialog = qobject_cast<QFileDialog*>(chooser);
        QVERIFY(dialog);
        choose_file(dialog, file);
        // Registered before the accept, since the question or message may come up while the accept
        // is still being handled.
        if (then) when_modal(then);
        // QFileDialog keeps accept protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    press(window, "k_choose");
    settle();
}

void answer_withholding(QWidget* question) {
    // Makes sure the modal window is the withholding question before yes is pressed; a failed
    // compare returns from here without pressing anything.
    QCOMPARE(question->objectName(), QStringLiteral("withholding"));
    press(question, "yes");
}

// A main window on a fresh ledger that holds 1,000,000 in cash, the sum the tests count from. The
// ledger has to be written before the window is made, because the window is given its path.
struct cash_session {
    cash_session() {
        global_ram ram = default_ram();
        ram.cash_hist[0] = 1000000;
        folder.write(ram);
        window = std::make_unique<main_window>(folder.ledger());
        window->show();
        settle();
    }
    // Declared before window and so destroyed after it: the files outlast the window that uses
    // them.
    ledger_folder folder;
    std::unique_ptr<main_window> window;
};

} // namespace

class import_window_test : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init before each test and cleanup after it, so the watchdog is started anew for
    // each one and its report is checked at the end.
    void init() { watchdog::start(); }
    void cleanup() { QVERIFY2(watchdog::check().isEmpty(), qPrintable(watchdog::check())); }

    void a_file_is_previewed_imported_as_one_step_undone_and_redone() {
        cash_session s;
        const std::int64_t rows_before = s.window->book()->row_count();
        when_modal([&](QWidget* window) {
            QCOMPARE(window->objectName(), QStringLiteral("import"));
            QVERIFY(!find<QPushButton>(window, "k_import")->isEnabled());
            choose(window, sbi_file, answer_withholding);
            auto* view = find<QTableWidget>(window, "import_view");
            // The preview lists the skipped rows too: ten in all, of which three are to be taken.
            QCOMPARE(view->rowCount(), 10);
            const QStringList outcomes = column_of(view, QStringLiteral("結果"));
            QCOMPARE(outcomes.count(QStringLiteral("取り込む")), 3);
            QCOMPARE(outcomes[0], QStringLiteral("取り込む"));
            const QStringList reasons = column_of(view, QStringLiteral("理由"));
            // The skipped rows are checked by position, each for a word of its own reason, so a
            // right count with the wrong reasons still fails.
            QVERIFY(reasons[5].contains(QStringLiteral("信用取引")));
            QVERIFY(reasons[6].contains(QStringLiteral("投資信託")));
            QVERIFY(reasons[7].contains(QStringLiteral("入庫")));
            QVERIFY(reasons[1].contains(QStringLiteral("保有していた株数より多く")));
            const QStringList accounts = column_of(view, QStringLiteral("口座"));
            // 新規 marks an account that the import has yet to make; the second import below shows
            // the same name without it.
            QCOMPARE(accounts[0], QStringLiteral("SBI証券 特定（源泉徴収あり）（新規）"));
            QCOMPARE(accounts[3], QStringLiteral("SBI証券 NISA(成)（新規）"));
            QCOMPARE(column_of(view, QStringLiteral("受渡金額"))[0], QStringLiteral("-265,000"));
            QVERIFY(find<QPushButton>(window, "k_import")->isEnabled());
            press(window, "k_import");
        });
        action(s.window.get(), "m_import")->trigger();
        settle();
        journal& book = *s.window->book();
        QCOMPARE(book.row_count(), rows_before + 3);
        // The three rows taken cost 265,000, 26,905 and 54,300, which leaves 653,795 of the
        // 1,000,000.
        QCOMPARE(s.window->ram().cash_hist[0], 1000000 - 265000 - 26905 - 54300);
        const std::vector<journal_row> rows = book.rows_without_ledgers();
        // The last row's step is the seq of the first of the three: they share one step, which
        // lets a single undo take back all of them.
        QCOMPARE(rows.back().step, rows[rows.size() - 3].seq);
        QCOMPARE(rows.back().code, std::string("130A"));
        // Each in its account's tax mode: the 特定 (源泉) buy withheld, the 一般 one not.
        QCOMPARE(rows[rows.size() - 3].tax_sw, std::uint8_t(0));
        QCOMPARE(rows[rows.size() - 2].tax_sw, std::uint8_t(1));
        std::vector<std::string> names;
        for (const account& a : book.accounts()) names.push_back(a.name);
        // Those of the rows written: 特定 (源泉), 一般, NISA(成); none for the 特定 (申告) sale
        // left out.
        QCOMPARE(names.size(), std::size_t(3));
        QCOMPARE(book.accounts()[0].kind, account_kind::specified_withheld);

        // A second import of the file adds nothing.
        when_modal([&](QWidget* window) {
            choose(window, sbi_file, answer_withholding);
            auto* view = find<QTableWidget>(window, "import_view");
            QCOMPARE(column_of(view, QStringLiteral("結果")).count(QStringLiteral("取り込み済み")),
                     3);
            QCOMPARE(column_of(view, QStringLiteral("口座"))[0],
                     QStringLiteral("SBI証券 特定（源泉徴収あり）"));
            // With nothing new to take, the import button stays off and the window is left by its
            // close button.
            QVERIFY(!find<QPushButton>(window, "k_import")->isEnabled());
            press(window, "k_close");
        });
        action(s.window.get(), "m_import")->trigger();
        settle();
        QCOMPARE(book.row_count(), rows_before + 3);

        QAction* m_undo = action(s.window.get(), "m_undo");
        QCOMPARE(m_undo->text(), QStringLiteral("取り消し(&U): 取り込み 3件"));
        m_undo->trigger();
        settle();
        QCOMPARE(s.window->ram().cash_hist[0], 1000000);
        // Undoing keeps the import's rows in the journal but out of effect, so the rows in effect
        // are counted: one after the undo, and 1 + 3 = 4 after the redo.
        QCOMPARE(in_effect(book.rows_without_ledgers()).size(), std::size_t(1));
        QAction* m_redo = action(s.window.get(), "m_redo");
        QCOMPARE(m_redo->text(), QStringLiteral("やり直し(&R): 取り込み 3件"));
        m_redo->trigger();
        settle();
        QCOMPARE(s.window->ram().cash_hist[0], 1000000 - 265000 - 26905 - 54300);
        QCOMPARE(in_effect(book.rows_without_ledgers()).size(), std::size_t(4));
    }

    // Not a CSV, an unknown layout, a broken row: a clear message and nothing written.
    void a_bad_file_is_told_and_writes_nothing() {
        cash_session s;
        const std::filesystem::path bad = s.folder.path() / "bad.csv";
        const std::filesystem::path broken = s.folder.path() / "broken.csv";
        {
            // Binary mode keeps the CR LF exactly as written. Each stream is a temporary, so its
            // file is flushed and closed by the end of the statement, before the window reads it.
            std::ofstream(bad, std::ios::binary) << "a,b,c\r\n1,2,3\r\n";
            // The header is one the import knows, but month 13 and day 40 make no date, so the row
            // fails rather than the layout.
            std::ofstream(broken, std::ios::binary)
                << "約定日,銘柄,銘柄コード,市場,取引,期限,預り,課税,約定数量,約定単価,"
                   "手数料/諸経費等,税額,受渡日,受渡金額/決済損益\r\n"
                   "2024/13/40,x,7203,東証,株式現物買,当日,特定,源泉,1,1,--,--,,1\r\n";
        }
        const std::int64_t rows_before = s.window->book()->row_count();
        when_modal([&](QWidget* window) {
            // An unknown layout is told in a message box, which has to be answered before the
            // steps can go on. The broken row further down brings up no box, so choose gets no
            // handler there.
            choose(window, QString::fromStdString(bad.string()), [](QWidget* told) {
                auto* box = qobject_cast<QMessageBox*>(told);
                QVERIFY(box);
                QVERIFY2(box->text().contains(QStringLiteral("取り込めません")),
                         qPrintable(box->text()));
                box->button(QMessageBox::Ok)->click();
            });
            QVERIFY(!find<QPushButton>(window, "k_import")->isEnabled());
            choose(window, QString::fromStdString(broken.string()));
            auto* view = find<QTableWidget>(window, "import_view");
            // The broken row is still listed, marked as unreadable, and the summary says that the
            // file cannot be imported.
            QCOMPARE(view->rowCount(), 1);
            QCOMPARE(column_of(view, QStringLiteral("結果"))[0], QStringLiteral("読めない行"));
            QVERIFY(find<QLabel>(window, "t_summary")
                        ->text()
                        .contains(QStringLiteral("取り込めません")));
            QVERIFY(!find<QPushButton>(window, "k_import")->isEnabled());
            press(window, "k_close");
        });
        action(s.window.get(), "m_import")->trigger();
        settle();
        // Compared after the window has closed, so a write made on closing would show as well.
        QCOMPARE(s.window->book()->row_count(), rows_before);
        QCOMPARE(s.window->ram().cash_hist[0], 1000000);
    }
};

TORUMEA_UI_TEST_MAIN(import_window_test)
#include "import_window_test.moc"
