// The journal in the windows: the band of security and dates, each posting's row, undo from
// the edit menu, and the history window with its filters and CSV file.
#include "tests/ui/journal_samples.h"
#include "tests/ui/ui_test_support.h"

#include "core/journal/journal.h"
#include "core/journal/journal_schema.h"
#include "core/journal/sqlite_db.h"
#include "core/ledger/file_rw.h"
#include "core/numbers/csv.h"
#include "core/platform/today.h"
#include "ui/journal/history_model.h"
#include "ui/journal/history_window.h"
#include "ui/main_window.h"
#include "ui/settings/box_refusal.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using namespace torumea;
using namespace torumea::testing;

namespace {

// Tests the windows that write to and read from the journal: the trade, deposit and dividend
// dialogs, the undo item, the history and its CSV file. Most tests write a ledger, often with the
// sample journal beside it, open a main window there, drive a dialog through in_dialog or
// when_modal, and then compare the newest journal row, the cash and the ledger's text. Some work
// on a journal and the history alone, and a few damage or lock the database through a second
// SQLite connection. What a dialog shows is read while it is open, and what it posted after it has
// closed.
global_ram sample_ledger() {
    global_ram ram = default_ram();
    ram.cash_hist[0] = 1860600;
    return ram;
}

// Replaces the text of a box by typing, so the same signals fire as for a user. The named widget
// must be a line edit or an editable combo box, whose typing goes to its inner line edit;
// selecting all first makes the new text take the place of the old.
void type_into(QWidget* dialog, const char* name, const QString& text) {
    QWidget* box = find<QWidget>(dialog, name);
    if (auto* combo = qobject_cast<QComboBox*>(box)) box = combo->lineEdit();
    qobject_cast<QLineEdit*>(box)->selectAll();
    type_text(box, text);
}

void press(QWidget* window, const char* name) {
    QTest::mouseClick(find<QAbstractButton>(window, name), Qt::LeftButton);
}

// Types into the band's date box key by key from the section given on, as a user does: its
// digits, the box moving on to the next section once one is full ("2026/12/29" is typed
// 20261229).
void type_date(QWidget* dialog, const QString& text,
               QDateTimeEdit::Section from = QDateTimeEdit::YearSection) {
    auto* l_date = find<QDateEdit>(dialog, "l_date");
    // The window is made active and the box given focus before the section is selected, so that
    // the keys typed next go to that section.
    activate(l_date);
    l_date->setFocus();
    l_date->setSelectedSection(from);
    // Works on a copy, since remove changes the string in place. Without the slashes the test
    // relies on the box itself to move from year to month to day.
    type_text(l_date, QString(text).remove(QLatin1Char('/')));
    settle();
}

// The reason shown below the date box, empty when none is; it must lie whole inside the
// window, below the box.
QString date_refusal(QWidget* dialog) {
    auto* note = dialog->findChild<QLabel*>(QString::fromLatin1(refusal_note_name));
    if (!note || !note->isVisible()) return {};
    auto* l_date = find<QDateEdit>(dialog, "l_date");
    // Brings the date box into the dialog's coordinates, to be compared with the note's geometry,
    // which is relative to the note's parent.
    const QRect box(l_date->mapTo(dialog, QPoint(0, 0)), l_date->size());
    if (!dialog->rect().contains(note->geometry()) || note->geometry().top() < box.bottom())
        return QStringLiteral("misplaced: ") + note->text();
    // Measures the text with its line breaks and compares it with the room inside the label. A
    // misplaced or cut note returns its text with a prefix, so a compare with the expected reason
    // fails and shows which of the two it was.
    if (note->fontMetrics().boundingRect(QRect(), 0, note->text()).width() >
        note->contentsRect().width())
        return QStringLiteral("cut: ") + note->text();
    return note->text();
}

// A main window on the sample ledger and journal.
struct sample_session {
    sample_session() {
        // The ledger file and the journal's last row are both made from sample_ledger, so the two
        // agree when the window opens on them.
        folder.write(sample_ledger());
        write_sample_journal(folder.ledger(), sample_ledger());
        window = std::make_unique<main_window>(folder.ledger());
        window->show();
        settle();
    }
    // Destroyed after window, which is declared below it, so the folder outlasts the window and
    // the journal it holds open.
    ledger_folder folder;
    std::unique_ptr<main_window> window;
};

// Whether a process other than this one sees a lock on the file, as another SQLite would.
bool locked_as_others_see_it(const std::filesystem::path& file) {
    // F_GETLK does not report locks held by the asking process, so the question is put from a
    // child, which does not inherit its parent's record locks. Opening the file in the parent
    // would also do harm: closing any descriptor of a file drops all the record locks that process
    // has on it.
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        // A write lock conflicts with both read and write locks, and a start and length of zero
        // cover the whole file, so a lock of either kind anywhere in it is found.
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        // F_GETLK sets the type to F_UNLCK when nothing stands in the way. A file that cannot be
        // opened or asked about counts as not locked. The child then leaves by _exit, without
        // running the exit handlers copied from the test program.
        const bool locked = fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        ::_exit(locked ? 0 : 1);
    }
    int status = 0;
    // A fork that failed, or a child that ended by a signal, also counts as not locked, so a test
    // expecting a lock fails rather than passing by accident.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

QAction* action(QWidget* window, const char* name) {
    return find<QAction>(window, name);
}

} // namespace

// Each test makes its own folder and journal, so none depends on what another wrote, and the tests
// can be run singly.
class journal_windows_test : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test, and cleanup after it: the watchdog's report has to be empty for the
    // test to pass.
    void init() { watchdog::start(); }
    void cleanup() { QVERIFY2(watchdog::check().isEmpty(), qPrintable(watchdog::check())); }

    // A known code typed (full-width too) fills the name; a name chosen fills the code; the
    // date is today, its settlement date beside it; the row carries them all.
    void the_band_fills_the_buy_row() {
        // Set before the session is made, so the window and its dialogs work with this day from
        // the start.
        const fixed_today monday(std::chrono::year(2026) / 12 / 21);
        sample_session s;
        const std::int64_t rows_before = s.window->book()->row_count();
        in_dialog(s.window.get(), "k_kai", [&](QWidget* dialog) {
            auto* l_name = find<QComboBox>(dialog, "l_name");
            // The journal has several rows of 7203 and 130A, but the list holds each security
            // once: 7203, 6758 and 130A.
            QCOMPARE(l_name->count(), 3);
            type_into(dialog, "l_code", QStringLiteral("６７５８"));
            QCOMPARE(l_name->currentText(), QStringLiteral("ソニーグループ"));
            l_name->setCurrentIndex(l_name->findText(QStringLiteral("トヨタ自動車")));
            // Setting the index from code does not emit activated, which Qt keeps for a user's
            // choice, so the test emits it itself.
            emit l_name->activated(l_name->currentIndex());
            QCOMPARE(find<QLineEdit>(dialog, "l_code")->text(), QStringLiteral("7203"));
            auto* l_date = find<QDateEdit>(dialog, "l_date");
            QCOMPARE(l_date->date(), QDate(2026, 12, 21));
            // Settlement is two business days after the trade: Monday the 21st gives Wednesday the
            // 23rd. Below, Friday 2025/12/26 gives Tuesday the 30th, as the weekend does not
            // count.
            QCOMPARE(find<QLineEdit>(dialog, "t_settle")->text(), QStringLiteral("2026/12/23"));
            l_date->setDate(QDate(2025, 12, 26));
            QCOMPARE(find<QLineEdit>(dialog, "t_settle")->text(), QStringLiteral("2025/12/30"));
            type_into(dialog, "l_cost", QStringLiteral("1000"));
            type_into(dialog, "l_numral", QStringLiteral("1000"));
            press(dialog, "k_keisan");
            press(dialog, "k_return");
        });
        // Read after the dialog has closed, when the posting is done; last_rows(1) holds the
        // newest row alone.
        const journal_row row = s.window->book()->last_rows(1).front();
        QCOMPARE(s.window->book()->row_count(), rows_before + 1);
        QCOMPARE(row.kind, journal_kind::buy);
        QCOMPARE(row.code, std::string("7203"));
        QCOMPARE(row.name, std::string("トヨタ自動車"));
        QVERIFY(row.trade_date == std::chrono::year(2025) / 12 / 26);
        QVERIFY(row.settle_date == std::chrono::year(2025) / 12 / 30);
        QCOMPARE(row.shares, 1000);
        QCOMPARE(row.unit_price, 1000);
        QCOMPARE(row.amount, 1000000);
        QCOMPARE(row.commission, 1400); // 0.14 % by default
        QCOMPARE(row.cash_before, 1860600);
        // The row's closing cash and its ledger text have to match the window's memory and the
        // file on disk, so that all three tell of the same state.
        QCOMPARE(row.cash_after, s.window->ram().cash_hist[0]);
        QCOMPARE(row.ledger_text, s.folder.read_text());
    }

    // A name typed with controls that reorder text on screen keeps only its letters: in the row,
    // the undo item and the history's file.
    void a_name_loses_its_bidirectional_controls() {
        // No sample journal here: the code and name are unknown to the band, so the name has to be
        // typed.
        ledger_folder folder;
        folder.write(sample_ledger());
        main_window window(folder.ledger());
        window.show();
        settle();
        in_dialog(&window, "k_kai", [&](QWidget* dialog) {
            type_into(dialog, "l_code", QStringLiteral("130a"));
            // One control stands before the = and one after the name. Both have to go, while the =
            // stays, since it is an ordinary character.
            type_into(dialog, "l_name", QString::fromUtf8("\u202E=ヴェリタス\u2066"));
            type_into(dialog, "l_cost", QStringLiteral("1500"));
            type_into(dialog, "l_numral", QStringLiteral("1000"));
            press(dialog, "k_keisan");
            press(dialog, "k_return");
        });
        const journal_row row = window.book()->last_rows(1).front();
        QCOMPARE(row.name, std::string("=ヴェリタス"));
        QVERIFY(!action(&window, "m_undo")->text().contains(QChar(0x202E)));
        const QByteArray csv = history_csv(*window.book(), {});
        // The CSV puts an apostrophe before a leading =, which keeps a spreadsheet from reading
        // the name as a formula. The three bytes looked for next are U+202E in UTF-8.
        QVERIFY(csv.contains(QByteArray("'=ヴェリタス")));
        QVERIFY(!csv.contains(QByteArray("\xE2\x80\xAE")));
    }

    // A code that is none is told, with the box ready to correct, and nothing is posted.
    void a_bad_code_posts_nothing() {
        sample_session s;
        const std::string ledger = s.folder.read_text();
        const std::int64_t rows_before = s.window->book()->row_count();
        QStringList told;
        in_dialog(s.window.get(), "k_kai", [&](QWidget* dialog) {
            type_into(dialog, "l_code", QStringLiteral("72-3"));
            type_into(dialog, "l_cost", QStringLiteral("1000"));
            type_into(dialog, "l_numral", QStringLiteral("100"));
            press(dialog, "k_keisan");
            // Made just before the posting, so it gathers the messages of k_return and none from
            // the steps before.
            answered_messages answers;
            press(dialog, "k_return");
            QTest::qWait(60);
            // Copied out because answers ends with this handler, while the count and the text are
            // checked after the dialog has closed.
            told = answers.seen;
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->focusWidget(), find<QWidget>(dialog, "l_code"));
        });
        QCOMPARE(told.size(), 1);
        QVERIFY(told.front().contains(QStringLiteral("銘柄コード")));
        QCOMPARE(s.window->book()->row_count(), rows_before);
        QCOMPARE(s.folder.read_text(), ledger);
    }

    // Typed key by key, a date after today stays as typed and is refused, and so is a day the
    // exchange is closed, with the day it opens again; neither is posted until the date is one
    // to trade on.
    void a_trade_date_is_a_business_day_up_to_today() {
        // With today fixed at Monday 2026/12/21, the first two cases lie after today, the next
        // three are closed days, and the last two can be traded on.
        const fixed_today monday(std::chrono::year(2026) / 12 / 21);
        sample_session s;
        const std::int64_t rows_before = s.window->book()->row_count();
        const QString after_today =
            QStringLiteral("今日より後の日付です\n今日までの日付にして下さい");
        // One row for each date: what is typed, the date the box must then hold, the settlement
        // date shown and the reason given. A refused date stays in the box as typed but shows no
        // settlement date.
        const struct {
            const char* typed;
            QDate date;
            const char* settled; // empty while refused
            QString refusal;
        } cases[] = {
            {"2026/12/29", {2026, 12, 29}, "", after_today},
            {"2027/01/04", {2027, 1, 4}, "", after_today},
            {"2026/12/19",
             {2026, 12, 19},
             "",
             QStringLiteral("取引所の休業日です\n次の営業日: 2026/12/21")},
            {"2025/12/31",
             {2025, 12, 31},
             "",
             QStringLiteral("取引所の休業日です\n次の営業日: 2026/01/05")},
            {"2026/09/22",
             {2026, 9, 22},
             "",
             QStringLiteral("取引所の休業日です\n次の営業日: 2026/09/24")},
            {"2026/12/18", {2026, 12, 18}, "2026/12/22", {}},
            {"2026/12/21", {2026, 12, 21}, "2026/12/23", {}},
        };
        in_dialog(s.window.get(), "k_kai", [&](QWidget* dialog) {
            auto* l_date = find<QDateEdit>(dialog, "l_date");
            auto* t_settle = find<QLineEdit>(dialog, "t_settle");
            // All the cases run in one dialog, so a reason or a settlement date left over from the
            // case before would show up as a mismatch.
            for (const auto& c : cases) {
                type_date(dialog, QString::fromLatin1(c.typed));
                QCOMPARE(l_date->date(), c.date);
                QCOMPARE(t_settle->text(), QString::fromLatin1(c.settled));
                QCOMPARE(date_refusal(dialog), c.refusal);
            }
            // The day alone, which a maximum on the box once turned into the 2nd.
            type_date(dialog, QStringLiteral("29"), QDateTimeEdit::DaySection);
            // Leaving the box ends the editing, a moment when a date box may correct its text; the
            // 29th has to survive that too.
            l_date->clearFocus();
            settle();
            QCOMPARE(l_date->date(), QDate(2026, 12, 29));
            QCOMPARE(date_refusal(dialog), after_today);
            // A Sunday, with the other boxes filled in properly, so the date alone can hold the
            // posting back.
            type_date(dialog, QStringLiteral("2026/12/13"));
            type_into(dialog, "l_cost", QStringLiteral("1000"));
            type_into(dialog, "l_numral", QStringLiteral("100"));
            press(dialog, "k_keisan");
            press(dialog, "k_return");
            settle();
            // The refused posting leaves the dialog open, the journal as it was and the focus on
            // the date box, ready for the correction typed next.
            QVERIFY(dialog->isVisible());
            QCOMPARE(s.window->book()->row_count(), rows_before);
            QCOMPARE(dialog->focusWidget(), static_cast<QWidget*>(l_date));
            QCOMPARE(date_refusal(dialog),
                     QStringLiteral("取引所の休業日です\n次の営業日: 2026/12/14"));
            type_date(dialog, QStringLiteral("2026/12/18"));
            QCOMPARE(date_refusal(dialog), QString());
            // The same dialog posts once the date is good. The single new row below shows that the
            // refused try left nothing behind.
            press(dialog, "k_return");
        });
        QCOMPARE(s.window->book()->row_count(), rows_before + 1);
        const journal_row row = s.window->book()->last_rows(1).front();
        QVERIFY(row.trade_date == std::chrono::year(2026) / 12 / 18);
        QVERIFY(row.settle_date == std::chrono::year(2026) / 12 / 22);
    }

    // On a closed day the trade windows start from the last business day; the deposit window
    // from today, since money moves on any day, though never after today.
    void on_a_closed_day_a_trade_starts_from_the_last_business_day() {
        // A Saturday within the new year closing. The last business day is 2026/12/30, and two
        // business days on from it, past the closing and the weekend, come to 2027/01/05.
        const fixed_today saturday(std::chrono::year(2027) / 1 / 2);
        sample_session s;
        for (const char* opener : {"k_kai", "k_uri"}) {
            in_dialog(s.window.get(), opener, [&](QWidget* dialog) {
                QCOMPARE(find<QDateEdit>(dialog, "l_date")->date(), QDate(2026, 12, 30));
                QCOMPARE(find<QLineEdit>(dialog, "t_settle")->text(), QStringLiteral("2027/01/05"));
                QCOMPARE(date_refusal(dialog), QString());
            });
        }
        in_dialog(s.window.get(), "k_input", [&](QWidget* dialog) {
            QCOMPARE(find<QDateEdit>(dialog, "l_date")->date(), QDate(2027, 1, 2));
            type_date(dialog, QStringLiteral("2027/01/04"));
            QCOMPARE(date_refusal(dialog),
                     QStringLiteral("今日より後の日付です\n今日までの日付にして下さい"));
            // New Year's Day is closed for trading but is accepted for a deposit, and the row
            // keeps it as its date.
            type_date(dialog, QStringLiteral("2027/01/01"));
            QCOMPARE(date_refusal(dialog), QString());
            type_into(dialog, "l_add_cash", QStringLiteral("25000"));
            press(dialog, "k_keisan");
            press(dialog, "k_return");
        });
        const journal_row row = s.window->book()->last_rows(1).front();
        QCOMPARE(row.kind, journal_kind::deposit);
        QVERIFY(row.trade_date == std::chrono::year(2027) / 1 / 1);
    }

    // The deposit window's band: the dates only; the row holds the amount moved.
    void a_deposit_has_its_date() {
        sample_session s;
        in_dialog(s.window.get(), "k_input", [&](QWidget* dialog) {
            // Looked up with findChild, which returns null for a missing widget, since here the
            // absence of the code box is what is tested.
            QVERIFY(!dialog->findChild<QWidget*>(QStringLiteral("l_code")));
            find<QDateEdit>(dialog, "l_date")->setDate(QDate(2025, 12, 19));
            type_into(dialog, "l_add_cash", QStringLiteral("25000"));
            press(dialog, "k_keisan");
            press(dialog, "k_return");
        });
        const journal_row row = s.window->book()->last_rows(1).front();
        QCOMPARE(row.kind, journal_kind::deposit);
        QCOMPARE(row.amount, 25000);
        QCOMPARE(row.cash_after - row.cash_before, 25000);
        QVERIFY(row.trade_date == std::chrono::year(2025) / 12 / 19);
        // The settlement date counts business days for a deposit too: Friday the 19th gives
        // Tuesday the 23rd.
        QVERIFY(row.settle_date == std::chrono::year(2025) / 12 / 23);
    }

    // Undo names what it takes back, returns the ledger to the row before, and stops at the
    // opening.
    // 配当金: the shares held on the 権利付最終日, the gross and the withholding worked out and
    // editable to the notice, the net paid into cash; a row of the history and its CSV, undone
    // like any posting.
    void a_dividend_is_worked_out_posted_and_undone() {
        // Fixed after the payment date typed below, 2025/06/02, so that none of the dates used
        // lies in the future.
        const fixed_today now(std::chrono::year(2026) / 12 / 21);
        sample_session s;
        const std::int64_t rows_before = s.window->book()->row_count();
        const std::int32_t cash_before = s.window->ram().cash_hist[0];
        // Filled inside the dialog and compared after it has closed, as its boxes cannot be
        // counted on any more by then.
        QString last_cum, shares, gross, national, local, net, edited_net;
        const dialog_run run = in_dialog(s.window.get(), "m_dividend", [&](QWidget* dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("dividend"));
            QCOMPARE(find<QComboBox>(dialog, "l_account")->currentText(),
                     QStringLiteral("（口座を選ばない）"));
            // The last day to buy with the right to the dividend is two business days before the
            // record date: from Monday 2025/03/31 back to Thursday the 27th. The 200 shares bought
            // on 2025/02/03 are held by then, so the window fills them in.
            find<QDateEdit>(dialog, "l_record_date")->setDate(QDate(2025, 3, 31));
            type_into(dialog, "l_code", QStringLiteral("6758"));
            QCOMPARE(find<QComboBox>(dialog, "l_name")->currentText(),
                     QStringLiteral("ソニーグループ"));
            last_cum = find<QLineEdit>(dialog, "t_last_cum_date")->text();
            shares = find<QLineEdit>(dialog, "l_div_shares")->text();
            type_into(dialog, "l_per_share", QStringLiteral("12.5"));
            gross = find<QLineEdit>(dialog, "t_gross")->text();
            national = find<QLineEdit>(dialog, "l_div_national")->text();
            local = find<QLineEdit>(dialog, "l_div_local")->text();
            net = find<QLineEdit>(dialog, "t_net")->text();
            // As the notice has it: one yen less of 住民税.
            type_into(dialog, "l_div_local", QStringLiteral("124"));
            // Editing one tax has to move the net at once: 2,500 − 382 − 124 = 1,994, where the
            // figures worked out gave 1,993.
            edited_net = find<QLineEdit>(dialog, "t_net")->text();
            find<QDateEdit>(dialog, "l_paid_date")->setDate(QDate(2025, 6, 2));
            press(dialog, "k_return");
        });
        // Shows that the dialog did come up, so the strings compared below were really read from
        // it.
        QVERIFY(run.came_up);
        QCOMPARE(last_cum, QStringLiteral("2025/03/27"));
        QCOMPARE(shares, QStringLiteral("200"));
        // 200 × 12.50 = 2,500: 382 (15.315 %) and 125 (5 %) withheld.
        QCOMPARE(gross, QStringLiteral("2,500"));
        // 15.315 % of 2,500 is 382.875, and the fraction of a yen is dropped.
        QCOMPARE(national, QStringLiteral("382"));
        QCOMPARE(local, QStringLiteral("125"));
        QCOMPARE(net, QStringLiteral("1,993"));
        QCOMPARE(edited_net, QStringLiteral("1,994"));
        QCOMPARE(s.window->book()->row_count(), rows_before + 1);
        const journal_row row = s.window->book()->last_rows(1).front();
        QCOMPARE(row.kind, journal_kind::dividend);
        QCOMPARE(row.code, std::string("6758"));
        QVERIFY(row.trade_date == std::chrono::year(2025) / 3 / 31);
        QVERIFY(row.settle_date == std::chrono::year(2025) / 6 / 2);
        QCOMPARE(row.shares, 200);
        // A dividend's row holds the amount per share in hundredths of a yen, so 12.50 is stored
        // as 1250; the CSV below prints it as 12.50 again.
        QCOMPARE(row.unit_price, 1250);
        QCOMPARE(row.amount, 2500);
        // In a dividend's row transfer_tax holds the national tax, local_tax the local one as
        // edited, and profit the net that goes into the cash.
        QCOMPARE(row.transfer_tax, 382);
        QCOMPARE(row.local_tax, 124);
        QCOMPARE(row.profit, 1994);
        QCOMPARE(s.window->ram().cash_hist[0], cash_before + 1994);
        const QString csv = QString::fromUtf8(history_csv(*s.window->book(), {}));
        QVERIFY2(csv.contains(QStringLiteral("配当金")), qPrintable(csv.left(400)));
        QVERIFY(csv.contains(QStringLiteral("12.50")));

        QAction* m_undo = action(s.window.get(), "m_undo");
        // Emits what opening the edit menu would emit, so the item's text is read as a user would
        // find it.
        s.window->findChild<QMenu*>(QStringLiteral("m_edit"))->aboutToShow();
        QCOMPARE(m_undo->text(),
                 QStringLiteral("取り消し(&U): 配当金 1,994円 6758 ソニーグループ"));
        m_undo->trigger();
        settle();
        // Undoing takes the 1,994 out again, so the cash is back to what it was before the
        // dividend.
        QCOMPARE(s.window->ram().cash_hist[0], cash_before);
    }

    // In a NISA account nothing is withheld, and the window says why.
    void a_dividend_in_a_nisa_account_is_paid_whole() {
        const fixed_today now(std::chrono::year(2026) / 12 / 21);
        sample_session s;
        account nisa;
        nisa.name = "SBI証券 NISA";
        nisa.broker = "SBI証券";
        nisa.kind = account_kind::nisa_growth;
        // Added before the dialog opens, so that its account list can offer it. The id is kept to
        // show that the posted row belongs to this account.
        const std::int64_t id = s.window->book()->add_account(nisa);
        QString national, local, net, note;
        in_dialog(s.window.get(), "m_dividend", [&](QWidget* dialog) {
            auto* l_account = find<QComboBox>(dialog, "l_account");
            l_account->setCurrentIndex(l_account->findText(QStringLiteral("SBI証券 NISA")));
            type_into(dialog, "l_code", QStringLiteral("7203"));
            type_into(dialog, "l_div_shares", QStringLiteral("100"));
            type_into(dialog, "l_per_share", QStringLiteral("40"));
            national = find<QLineEdit>(dialog, "l_div_national")->text();
            local = find<QLineEdit>(dialog, "l_div_local")->text();
            net = find<QLineEdit>(dialog, "t_net")->text();
            auto* t_nisa = find<QLabel>(dialog, "t_nisa");
            // A hidden label counts as empty, so the text passes only when the user can see it.
            note = t_nisa->isVisible() ? t_nisa->text() : QString();
            press(dialog, "k_return");
        });
        QCOMPARE(national, QStringLiteral("0"));
        QCOMPARE(local, QStringLiteral("0"));
        // 100 × 40 = 4,000 with both taxes at 0, so the net equals the gross, and the row's profit
        // is the same 4,000.
        QCOMPARE(net, QStringLiteral("4,000"));
        QVERIFY(note.contains(QStringLiteral("非課税")));
        const journal_row row = s.window->book()->last_rows(1).front();
        QCOMPARE(row.kind, journal_kind::dividend);
        QCOMPARE(row.account, id);
        QCOMPARE(row.profit, 4000);
    }

    // Starts without a journal, so the window makes one with its opening alone. Undo has to be off
    // there, come on with the buy, and go off again once the buy is taken back.
    void undo_goes_back_to_the_opening_and_no_further() {
        ledger_folder folder;
        folder.write(sample_ledger());
        main_window window(folder.ledger());
        window.show();
        settle();
        // The text before the buy is kept, as undo must bring the file back to exactly this and
        // not merely to the same cash.
        const std::string opening = folder.read_text();
        QAction* m_undo = action(&window, "m_undo");
        QVERIFY(!m_undo->isEnabled());
        QCOMPARE(m_undo->text(), QStringLiteral("取り消し(&U)"));
        QCOMPARE(m_undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        in_dialog(&window, "k_kai", [&](QWidget* dialog) {
            type_into(dialog, "l_code", QStringLiteral("130a"));
            type_into(dialog, "l_name", QStringLiteral("ヴェリタス"));
            type_into(dialog, "l_cost", QStringLiteral("1500"));
            type_into(dialog, "l_numral", QStringLiteral("1000"));
            press(dialog, "k_keisan");
            press(dialog, "k_return");
        });
        const std::string bought = folder.read_text();
        QVERIFY(bought != opening);
        QVERIFY(m_undo->isEnabled());
        // The item describes the row it would take back, with the code in capitals though it was
        // typed as 130a.
        QCOMPARE(m_undo->text(),
                 QStringLiteral("取り消し(&U): 買い 1,000株 @1,500円 130A ヴェリタス"));
        m_undo->trigger();
        settle();
        QCOMPARE(folder.read_text(), opening);
        QCOMPARE(find<QComboBox>(&window, "k_money")->currentText(), QStringLiteral("1,860,600"));
        QVERIFY(!m_undo->isEnabled());
        m_undo->trigger(); // nothing left: nothing happens
        QCOMPARE(folder.read_text(), opening);
        // Undo deletes nothing: after the opening and the buy comes a third row, of kind undo,
        // that points at the buy by its seq.
        const std::vector<journal_row> rows = window.book()->rows();
        QCOMPARE(rows.size(), std::size_t(3));
        QCOMPARE(rows[2].kind, journal_kind::undo);
        QCOMPARE(rows[2].undoes, rows[1].seq);
    }

    // Newest first, a page at a time; each filter lets through what it names.
    void the_history_model_fetches_and_filters() {
        ledger_folder folder;
        write_sample_journal(folder.ledger(), sample_ledger());
        journal book(journal_path(folder.ledger()));
        // 450 rows on top of the eight samples make 458, more than one page. Dated 2024, they stay
        // out of the filters for 2025 and 2026 below.
        for (int i = 0; i < 450; ++i) {
            journal_row row;
            row.kind = journal_kind::settings;
            row.trade_date = std::chrono::year(2024) / 6 / 1;
            row.ledger_text = "x";
            book.append(row);
        }
        history_model model(book);
        model.set_filter({});
        // Setting a filter empties the model and reads nothing yet; rows come in with fetchMore, a
        // page at a time, as a view asks for them.
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(model.canFetchMore({}));
        model.fetchMore({});
        QCOMPARE(model.rowCount(), history_model::page_size);
        // The first column holds the row's number, so 458 at the top shows that the newest comes
        // first.
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("458"));
        while (model.canFetchMore({})) model.fetchMore({});
        QCOMPARE(model.rowCount(), 458);
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("種類"));

        // Both filters apply together: 7203 in 2025 leaves the sale, row 5, above the buy, row 3.
        model.set_filter({2025, "7203"});
        model.fetchMore({});
        QCOMPARE(model.rowCount(), 2);
        QStringList sale;
        for (int column = 0; column < model.columnCount(); ++column)
            sale << model.index(0, column).data().toString();
        // The cells follow the sample journal's running cash: the sale finds 1,069,110 there and
        // leaves 1,372,808.
        QCOMPARE(sale.mid(0, 19),
                 (QStringList{"5", "売り", "", "2025/03/14", "2025/03/18", "7203", "トヨタ自動車",
                              "指値", "100", "3,100", "310,000", "275", "27", "5,996", "280,302",
                              "23,817", "1,069,110", "1,372,808", "0"}));
        // Column 8 holds the share count and is set to the right, column 6 the name and is set to
        // the left.
        QCOMPARE(model.index(0, 8).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(model.index(0, 6).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignLeft | Qt::AlignVCenter));

        // No year is given, so both buys of 130A come, the 2026 one first and the undone one
        // second. The undo row between them carries no code and is left out.
        model.set_filter({std::nullopt, "130A"});
        model.fetchMore({});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("買い（取消済）"));
        QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("取消済"));
        model.set_filter({2026, ""});
        model.fetchMore({});
        QCOMPARE(model.rowCount(), 1);
        model.set_filter({});
        while (model.canFetchMore({})) model.fetchMore({});
        // Counts the undo rows met, so the check in the loop cannot pass merely because there were
        // none.
        int undo_rows = 0;
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row, 1).data().toString().startsWith(QStringLiteral("取り消し"))) {
                ++undo_rows;
                QCOMPARE(model.index(row, 2).data().toString(), QStringLiteral("取消の記録"));
            }
        QVERIFY(undo_rows > 0);
    }

    // UTF-8 with its mark, CR LF, a Japanese header, plain integers, newest first.
    void the_csv_file_holds_the_filters_rows() {
        ledger_folder folder;
        write_sample_journal(folder.ledger(), sample_ledger());
        journal book(journal_path(folder.ledger()));
        // The same filter as in the model's test, so rows 5 and 3 are expected, the sale first.
        const QByteArray csv = history_csv(book, {2025, "7203"});
        // The two times are formatted through QDateTime in local time, so the expected text is
        // right in any time zone. They follow the sample's stamps: 4 × 86,400 seconds after the
        // base for row 5 and 2 × 86,400 for row 3. A buy leaves its tax, cost and profit fields
        // empty.
        const QByteArray expected =
            QByteArray("\xEF\xBB\xBF") +
            QStringLiteral(
                "番号,種類,取消,約定日,受渡日,銘柄コード,銘柄名,注文,株数,単価,約定代金・金額,"
                "手数料,消費税,譲渡税,取得費,損益（税引後）,残高（前）,残高（後）,通算譲渡税,"
                "譲渡税の扱い,記入日時,配当の源泉所得税,配当の源泉住民税\r\n"
                "5,売り,,2025/03/14,2025/03/18,7203,トヨタ自動車,指値,100,3100,310000,275,27,5996,"
                "280302,23817,1069110,1372808,0,源泉徴収,%1,,\r\n"
                "3,買い,,2025/01/08,2025/01/"
                "10,7203,トヨタ自動車,成り行き,100,2800,280000,275,27,,,,"
                "2000000,1719698,0,源泉徴収,%2,,\r\n")
                .arg(QDateTime::fromSecsSinceEpoch(1736150400 + 4 * 86400)
                         .toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")),
                     QDateTime::fromSecsSinceEpoch(1736150400 + 2 * 86400)
                         .toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")))
                .toUtf8();
        QCOMPARE(csv, expected);
    }

    // The CSV's profit is after the transfer tax in both modes: withheld, it is the profit
    // posted; for the own tax return, the tax owed comes off it.
    void the_csv_profit_is_after_tax_in_both_modes() {
        ledger_folder folder;
        journal book(journal_path(folder.ledger()));
        for (const std::uint8_t tax_sw : {0, 1}) {
            journal_row sale;
            sale.kind = journal_kind::sell;
            sale.tax_sw = tax_sw;
            // With tax_sw 0 the posted profit, 7,969, is already after tax and is printed as it
            // is. With 1 the 2,031 owed comes off in the file: 10,000 − 2,031 = 7,969.
            sale.profit = tax_sw ? 10000 : 7969;
            sale.transfer_tax = 2031;
            sale.ledger_text = ledger_text(sample_ledger());
            book.append(sale);
        }
        const QStringList lines =
            QString::fromUtf8(history_csv(book, {})).split(QStringLiteral("\r\n"));
        const QStringList header = lines[0].split(QLatin1Char(','));
        const qsizetype profit = header.indexOf(QStringLiteral("損益（税引後）"));
        QVERIFY(profit > 0);
        for (const int line : {1, 2})
            QCOMPARE(lines[line].split(QLatin1Char(','))[profit], QStringLiteral("7969"));
    }

    // The window from the menu: the view over the model, the filters, the file saved where
    // the file dialog says.
    // A damaged page the journal's check finds just as a window is opened on the journal: kept
    // aside and told first, and the window reads the new journal, which no later check replaces.
    void a_window_opens_on_the_journal_once_its_check_is_in() {
        ledger_folder folder;
        folder.write(sample_ledger());
        const std::filesystem::path file = journal_path(folder.ledger());
        {
            journal book(file);
            // Enough rows to spread the table over several pages, so that a leaf from its middle
            // can be damaged.
            for (int i = 0; i < 200; ++i) {
                journal_row row;
                row.kind = journal_kind::deposit;
                row.ledger_text = ledger_text(sample_ledger());
                book.append(row);
            }
        }
        std::size_t rows_page = 0; // a leaf of the rows amid the others, wherever the steps put it
        {
            sqlite_db db(file, false);
            // Leaving write-ahead mode brings the rows into the main file, so the bytes changed
            // below are the ones the journal will read.
            db.execute("PRAGMA journal_mode = DELETE");
            rows_page = static_cast<std::size_t>(
                db.integer("SELECT pageno FROM dbstat WHERE name = 'entries' AND pagetype = "
                           "'leaf' ORDER BY pageno LIMIT 1 OFFSET 2"));
        }
        std::string bytes = file_text(file);
        // SQLite numbers its pages from 1, so page n starts at 4096 × (n − 1); page 5, for one, at
        // byte 16,384.
        const std::size_t at = 4096 * (rows_page - 1);
        // Overwrites the start of the page, its header included, so it no longer reads as part of
        // the table.
        for (std::size_t i = at; i < at + 600; ++i) bytes[i] = '\x5a';
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

        main_window window(folder.ledger());
        window.show();
        settle();
        bool told = false, shown = false;
        // The message has to come first and the history after it. The handler for the history is
        // registered before OK is clicked, since the click lets the program go on to open it.
        when_modal([&](QWidget* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            QVERIFY(message);
            told = message->text().contains(QStringLiteral("k_journal.db.unreadable"));
            when_modal([&](QWidget* history) {
                QCOMPARE(history->objectName(), QStringLiteral("history"));
                QCOMPARE(find<QTableView>(history, "history_view")->model()->rowCount(), 1);
                shown = true;
                qobject_cast<QDialog*>(history)->accept();
            });
            message->button(QMessageBox::Ok)->click();
        });
        action(&window, "m_history")->trigger();
        // Set inside the handlers, so the test also fails when either window never came up.
        QVERIFY(told);
        QVERIFY(shown);
        QVERIFY(std::filesystem::exists(folder.path() / "k_journal.db.unreadable"));
        QTest::qWait(1500); // past the start of the check that the window began with
        // Still one row after the wait: the journal that replaced the damaged one has not itself
        // been replaced.
        QCOMPARE(window.book()->rows().size(), std::size_t(1));
    }

    // A posting the journal refuses says why in the journal's own terms, not in a system
    // error the journal never had.
    void a_refusal_names_the_journals_fault_data() {
        QTest::addColumn<bool>("newer");
        QTest::addColumn<QString>("reason");
        QTest::newRow("written by a newer version") << true << QStringLiteral("新しい版");
        QTest::newRow("locked by another program") << false << QStringLiteral("ほかのプログラム");
    }

    void a_refusal_names_the_journals_fault() {
        QFETCH(bool, newer);
        QFETCH(QString, reason);
        ledger_folder folder;
        folder.write(sample_ledger());
        write_sample_journal(folder.ledger(), sample_ledger());
        const std::filesystem::path file = journal_path(folder.ledger());
        if (newer) {
            // Raises the schema version to one above what this program knows, before the window
            // opens, so the journal is refused as newer from the start.
            sqlite_db db(file, false);
            db.execute(("PRAGMA journal_mode = DELETE; PRAGMA user_version = " +
                        std::to_string(journal_schema_version + 1))
                           .c_str());
        }
        answered_messages told;
        main_window window(folder.ledger());
        window.show();
        settle();
        // Lives until the end of the test, so the lock is still held when the posting is tried. It
        // is taken after the window has opened, so the opening itself is not disturbed.
        std::optional<sqlite_db> other;
        if (!newer) {
            other.emplace(file, false);
            other->execute("BEGIN EXCLUSIVE");
        }
        // Opening the window may already have told something; dropping it leaves just the refusal
        // of the posting to be counted.
        told.seen.clear();
        in_dialog(&window, "k_input", [&](QWidget* dialog) {
            type_into(dialog, "l_add_cash", QStringLiteral("25000"));
            press(dialog, "k_keisan");
            press(dialog, "k_return");
            // Waits for the message, since a locked database may be tried for a while before it is
            // given up.
            QTRY_VERIFY_WITH_TIMEOUT(!told.seen.isEmpty(), patient_ms);
        });
        QCOMPARE(told.seen.size(), 1);
        QVERIFY2(told.seen[0].contains(reason), qPrintable(told.seen[0]));
        // エラー番号 belongs to the wording for a system error, which would mislead here.
        QVERIFY2(!told.seen[0].contains(QStringLiteral("エラー番号")), qPrintable(told.seen[0]));
        // The refused posting must not reach the ledger either: the file still holds the sample's
        // text.
        QCOMPARE(folder.read_text(), ledger_text(sample_ledger()));
    }

    // A page the history cannot read ends the list there, and says so.
    void the_history_says_when_it_cannot_read_further() {
        ledger_folder folder;
        write_sample_journal(folder.ledger(), sample_ledger());
        journal book(journal_path(folder.ledger()));
        // More rows than one page, so that after the window's first fetch there are still some
        // left to ask for.
        for (int i = 0; i < 450; ++i) {
            journal_row row;
            row.kind = journal_kind::settings;
            row.ledger_text = "x";
            book.append(row);
        }
        history_window window(nullptr, book, folder.path());
        window.show();
        settle();
        QAbstractItemModel* model = find<QTableView>(&window, "history_view")->model();
        const int shown = model->rowCount();
        QVERIFY(shown > 0 && model->canFetchMore({}));
        // Dropped through a second connection while the window is open, so the page shown stays
        // and the next one fails. The temporary closes its connection at the end of the statement.
        sqlite_db(journal_path(folder.ledger()), false).execute("DROP TABLE entries");
        answered_messages told;
        model->fetchMore({});
        QTRY_VERIFY_WITH_TIMEOUT(!told.seen.isEmpty(), patient_ms);
        QVERIFY2(told.seen[0].contains(QStringLiteral("読み込めませんでした")),
                 qPrintable(told.seen[0]));
        // The rows already read stay in the list, and canFetchMore turns false, so the view does
        // not ask for the same failing page again and again.
        QCOMPARE(model->rowCount(), shown);
        QVERIFY(!model->canFetchMore({}));
    }

    // A journal whose rows cannot be read at all: the history says so and does not open.
    void the_history_says_when_it_cannot_read_at_all() {
        ledger_folder folder;
        write_sample_journal(folder.ledger(), sample_ledger());
        journal book(journal_path(folder.ledger()));
        sqlite_db(journal_path(folder.ledger()), false).execute("DROP TABLE entries");
        answered_messages told;
        // No handler is registered for a history window: the table is gone before the call, which
        // has to come back after one message.
        run_history_dialog(nullptr, book, folder.path());
        settle();
        QCOMPARE(told.seen.size(), 1);
        QVERIFY2(told.seen[0].contains(QStringLiteral("読み込めませんでした")),
                 qPrintable(told.seen[0]));
    }

    // Narrows the history by year and code, saves it through the file dialog and compares the file
    // with what history_csv gives for the same filter.
    void the_history_window_saves_what_it_shows() {
        sample_session s;
        QAction* m_history = action(s.window.get(), "m_history");
        QCOMPARE(m_history->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
        const std::filesystem::path csv = s.folder.path() / "履歴.csv";
        when_modal([&](QWidget* history) {
            QCOMPARE(history->objectName(), QStringLiteral("history"));
            auto* view = find<QTableView>(history, "history_view");
            QCOMPARE(view->model()->rowCount(), 8);
            auto* l_year = find<QComboBox>(history, "l_year");
            QCOMPARE(l_year->count(), 3); // every year, 2026, 2025
            l_year->setCurrentIndex(l_year->findText(QStringLiteral("2025年")));
            auto* l_code = find<QComboBox>(history, "l_code");
            // Looked up by the item's data, which is the bare code, rather than by the text shown.
            l_code->setCurrentIndex(l_code->findData(QStringLiteral("7203")));
            QCOMPARE(view->model()->rowCount(), 2);
            // Registered while the history is open and before the export button is pressed, as
            // pressing it brings the file dialog up on top.
            when_modal([&](QWidget* chooser) {
                auto* dialog = qobject_cast<QFileDialog*>(chooser);
                QVERIFY(dialog);
                choose_file(dialog, QString::fromStdString(csv.string()));
                QMetaObject::invokeMethod(dialog, "accept");
            });
            press(history, "k_export_csv");
            qobject_cast<QDialog*>(history)->accept();
        });
        m_history->trigger();
        journal book(journal_path(s.folder.ledger()));
        // The file must match history_csv byte for byte, so the save dialog changes neither the
        // rows nor the encoding.
        QCOMPARE(QByteArray::fromStdString(file_text(csv)), history_csv(book, {2025, "7203"}));
    }

    // A name of the program's own files is refused and asked again: an export never goes over
    // the journal or the ledger.
    void a_save_dialog_refuses_the_programs_own_files() {
        sample_session s;
        const std::string journal_before = file_text(journal_path(s.folder.ledger()));
        int asked = 0;
        QStringList told;
        // The dialog twice (the journal's name, then cancelled); every message box between
        // (the overwrite question, the refusal) answered yes or OK.
        std::function<void(QWidget*)> answer = [&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                told << box->text();
                QAbstractButton* yes = box->button(QMessageBox::Yes);
                // Registered again before the click, because the next modal window may come up as
                // soon as this box closes.
                when_modal(answer);
                (yes ? yes : box->button(QMessageBox::Ok))->click();
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            // The dialog coming back a second time is how the program asks again; cancelling it
            // there ends the exchange.
            if (++asked == 2) {
                dialog->reject();
                return;
            }
            QTest::qWait(300); // the folder read, which may select a file of its own
            // This is the name box of Qt's own file dialog; a native dialog of the platform has no
            // such child.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(QString::fromLatin1(journal_name));
            when_modal(answer);
            // Queued, so the accept and the boxes it brings up run after this handler has returned
            // rather than inside it.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        };
        when_modal(answer);
        QVERIFY(ask_save_path(s.window.get(), QStringLiteral("CSV"), s.folder.path(),
                              QStringLiteral("x.csv"), QStringLiteral("csv"))
                    .isEmpty());
        // Exactly two dialogs: the journal's name was turned down once, and the cancel was not
        // taken as a reason to ask again.
        QCOMPARE(asked, 2);
        QVERIFY(!told.isEmpty());
        QVERIFY(told.back().contains(QStringLiteral("トルメアの台帳・取引履歴のファイル")));
        QVERIFY(s.window->book()->in_place());
    }

    // A save dialog in the ledger's folder, looked through and cancelled, leaves the journal's
    // locks as they were: no other program may take the files from under it.
    void a_save_dialog_keeps_the_journals_locks() {
        sample_session s;
        const std::filesystem::path db = journal_path(s.folder.ledger());
        const std::filesystem::path shm = journal_shm_path(s.folder.ledger());
        // Checked beforehand too, since the checks after the dialog would mean nothing if no lock
        // had been there.
        QVERIFY(locked_as_others_see_it(db));
        QVERIFY(locked_as_others_see_it(shm));
        when_modal([&](QWidget* chooser) {
            auto* dialog = qobject_cast<QFileDialog*>(chooser);
            QVERIFY(dialog);
            // With all files shown, the dialog may open them to find their types. Should this
            // process open and close the journal's files in doing so, its record locks on them
            // would be dropped, which is what the test looks for.
            dialog->setNameFilter(QStringLiteral("* (*)")); // every file shown, as a user may
            QTest::qWait(1500);                             // the folder read, icons and types
            dialog->reject();
        });
        QVERIFY(ask_save_path(s.window.get(), QStringLiteral("CSV"), s.folder.path(),
                              QStringLiteral("x.csv"), QStringLiteral("csv"))
                    .isEmpty());
        // The database and its shared-memory file are locked separately, so each is checked on its
        // own.
        QVERIFY(locked_as_others_see_it(db));
        QVERIFY(locked_as_others_see_it(shm));
    }
};

TORUMEA_UI_TEST_MAIN(journal_windows_test)
#include "journal_windows_test.moc"
