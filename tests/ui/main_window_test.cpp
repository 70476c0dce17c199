// The main window, driven through its controls.
#include "tests/ui/ui_test_support.h"

#include "app/signals.h"
#include "core/ledger/file_rw.h"
#include "core/platform/file_error.h"
#include "core/session/ledger_session.h"
#include "ui/main_window.h"
#include "ui/texts/exit_texts.h"
#include "ui/texts/holdings_texts.h"
#include "ui/texts/journal_texts.h"
#include "ui/texts/messages.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/toolkit.h"

#include <QAbstractButton>
#include <QRegularExpression>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>

using namespace torumea;
using namespace torumea::testing;

namespace {

// Shared start ledger for most tests here. The ten balances all differ and cover a negative one,
// short ones without a comma and long ones with one or two, so both order and format show. The two
// totals are non-zero so that a clear has something to change. Other tests repeat these numbers as
// literals ("3,088,880", "9,720", "9720\r\n"), so a change here has to be carried over to them.
global_ram ledger_with_balances() {
    global_ram ram = default_ram();
    ram.cash_hist = {3088880, 998600, 2000000, -1234, 5, 60, 700, 8000, 90000, 1000000};
    ram.total_tax = 9720;
    ram.total_profit = 4321;
    ram.tax_sw = 1;
    return ram;
}

// Reads the items, not the edit field, so text typed into an editable combo box does not show up
// here.
QStringList list_entries(QComboBox* combo) {
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
    return entries;
}

// Gives a null string when the modal widget is not a message box, so a wrong kind of dialog fails
// the text check that follows.
QString message_text(QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    return box ? box->text() : QString();
}

// The ledger as the run finds it, with lone line feeds: any save rewrites it with CR LF.
std::string start_text(const global_ram& ram) {
    std::string text = ledger_text(ram);
    // The result holds the same values as ledger_text(ram) but different bytes. A comparison with
    // it therefore tells an untouched file from one that was saved again with unchanged values.
    std::erase(text, '\r');
    return text;
}

// Every message box that comes up while act runs, answered with OK. Each comes up inside act
// (the program's boxes are modal and wait for their answer), however slow the machine.
QStringList messages_during(const std::function<void()>& act) {
    // Has to exist before act runs: a modal box holds up act until it is answered, so collecting
    // afterwards would never be reached.
    answered_messages answers;
    act();
    settle();
    return answers.seen;
}

// Clicks with simulated mouse events on the named button. It takes any QAbstractButton, so it
// serves the main window and the dialogs alike.
void press(QWidget* window, const char* name) {
    QTest::mouseClick(find<QAbstractButton>(window, name), Qt::LeftButton);
}

// Types as a user does, key by key. Selecting everything first makes the first key replace what
// the field held; without it the text would be added to the value already there.
void type_into(QWidget* dialog, const char* name, const char* text) {
    auto* box = find<QLineEdit>(dialog, name);
    box->selectAll();
    QTest::keyClicks(box, QString::fromUtf8(text));
}

// One change of each kind a user makes, from the main window.
struct change_case {
    const char* name;
    // Carries the change through from the main window, including opening and operating a dialog
    // where one is needed.
    std::function<void(main_window&)> make;
    // Whether the change must reach the ledger file. Only every_change_is_saved_at_once reads it;
    // in the test with the refusing journal nothing may be saved whatever it says.
    bool saves;
};

// A main window on the folder's ledger, shown, that a termination signal ends as it ends the
// program.
std::unique_ptr<main_window> ended_by_signals(const ledger_folder& folder) {
    catch_termination_signals();
    auto window = std::make_unique<main_window>(folder.ledger());
    // The handler captures the plain pointer because the unique_ptr is a local that is handed to
    // the caller. The window itself stays at the same address.
    main_window* ended = window.get();
    on_termination_signal(ended, [ended] { ended->end_now(); });
    window->show();
    settle();
    return window;
}

// A journal that cannot be written: every posting is refused.
class refusing_journal : public posting_journal {
public:
    // An error in the optional means refusal, and the row is not looked at. The path given here is
    // what a_posting_the_journal_refuses_changes_nothing looks for in the message, so the two must
    // stay the same.
    std::optional<file_error> commit(const journal_row&) override {
        return file_error(file_step::write_journal, "/nowhere/k_journal.db",
                          std::make_error_code(std::errc::read_only_file_system));
    }
};

} // namespace

// Lets QtTest keep a change_case in a data column and QFETCH take it out again. The macro
// specialises a Qt template, so it must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(change_case)

class main_window_test : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before and cleanup after each test function, and for each row of a
    // data-driven one, so every row gets its own watchdog period and reports its own failure.
    void init() { watchdog::start(); }
    void cleanup() { QVERIFY2(watchdog::check().isEmpty(), qPrintable(watchdog::check())); }

    void lists_the_ten_balances_newest_first() {
        session s(ledger_with_balances());
        main_window& window = *s.window;

        auto* k_money = find<QComboBox>(&window, "k_money");
        // The list follows cash_hist from index 0, and entry 0 is also the one shown at start.
        // Commas group by three digits and the sign stays in front: -1234 becomes "-1,234", while
        // 700 stays as it is.
        QCOMPARE(list_entries(k_money),
                 QStringList({"3,088,880", "998,600", "2,000,000", "-1,234", "5", "60", "700",
                              "8,000", "90,000", "1,000,000"}));
        QCOMPARE(k_money->currentIndex(), 0);
        QCOMPARE(k_money->currentText(), QStringLiteral("3,088,880"));
        QCOMPARE(find<QLineEdit>(&window, "t_total_tax")->text(), QStringLiteral("9,720"));
        QVERIFY(k_money->font().bold());
        QCOMPARE(k_money->font().pointSize(), 9);
    }

    void a_missing_ledger_starts_silently_with_zeros() {
        ledger_folder folder;
        main_window window(folder.ledger());
        window.show();
        settle();
        // Gives a message box that comes up late from the event loop time to appear before the
        // check that there is none.
        QTest::qWait(50);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(window.load_result().state, file_read_result::outcome::missing);
        auto* k_money = find<QComboBox>(&window, "k_money");
        // Ten entries of "0", not an empty list: the history has its full length even when no file
        // was there to read.
        QCOMPARE(list_entries(k_money), QStringList(10, QStringLiteral("0")));
        QCOMPARE(k_money->currentText(), QStringLiteral("0"));
        window.close();
        QCOMPARE(folder.read_text(), ledger_text(default_ram()));
    }

    void window_design() {
        ledger_folder folder;
        main_window window(folder.ledger());
        window.show();
        settle();
        QCOMPARE(window.windowTitle(), QStringLiteral("トルメア"));
        QCOMPARE(window.objectName(), QStringLiteral("main"));
        QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        // The design height of 2040 twips is that of the area below the menu bar, so the bar's own
        // height, which depends on the style and font, is taken off first.
        QCOMPARE(window.height() - window.findChild<QMenuBar*>()->height(), twips_to_px(2040));
        QCOMPARE(window.width(), twips_to_px(2865));
        // A window without an icon of its own reports the application's, so the application is set
        // up before windowIcon() is read.
        set_up_application(*qApp);
        QVERIFY(!window.windowIcon().pixmap(32).isNull());

        // Expected buttons as object name, caption and rectangle (left, top, width, height) in
        // twips, which are 1/1440 of an inch. The & in a caption marks the Alt key, so the
        // captions also pin the shortcuts.
        const struct {
            const char* name;
            const char* caption;
            twips_rect rect;
        } buttons[] = {
            {"k_kai", "買い(&B)", {120, 0, 735, 375}},
            {"k_uri", "売り(&S)", {960, 0, 735, 375}},
            {"k_input", "入出金(&I)", {1800, 0, 975, 375}},
            {"k_tax_clear", "クリア(&C)", {1560, 480, 855, 375}},
        };
        for (const auto& b : buttons) {
            auto* button = find<QPushButton>(&window, b.name);
            QVERIFY(button);
            QCOMPARE(button->text(), QString::fromUtf8(b.caption));
            QCOMPARE(button->geometry(),
                     QRect(twips_to_px(b.rect.left), twips_to_px(b.rect.top),
                           twips_to_px(b.rect.width), twips_to_px(b.rect.height)));
            QVERIFY(!button->isDefault() && !button->autoDefault());
        }
        // A widget is given here either by its object name or by its caption, with null for the
        // other. The differences are gathered into one list, so a single failure shows every
        // misplaced widget.
        const QStringList differences =
            layout_differences(&window, {{nullptr, "現金残高", {240, 600, 735, 255}},
                                         {"k_money", nullptr, {1080, 480, 1695, 300}},
                                         {nullptr, "譲渡税", {120, 960, 2655, 975}},
                                         {nullptr, "通算譲渡税", {120, 240, 975, 255}},
                                         {"t_total_tax", nullptr, {120, 480, 1215, 270}}});
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("; "))));
        QCOMPARE(find<QLineEdit>(&window, "t_total_tax")->alignment(), Qt::AlignCenter);

        const struct {
            const char* name;
            const char* caption;
        } items[] = {{"m_tax", "譲渡税(&J)"},
                     {"m_fee", "手数料(&F)"},
                     {"m_index", "目次(&E)"},
                     {"m_version", "バージョン(&V)"}};
        for (const auto& item : items)
            QCOMPARE(find<QAction>(&window, item.name)->text(), QString::fromUtf8(item.caption));
        QCOMPARE(find<QMenu>(&window, "m_setup")->title(), QStringLiteral("設定(&T)"));
        QCOMPARE(find<QMenu>(&window, "m_help")->title(), QStringLiteral("ヘルプ(&H)"));

        // Focus starts on k_kai and moves in the window's order.
        QCOMPARE(window.focusWidget(), find<QWidget>(&window, "k_kai"));
        const char* order[] = {"k_uri", "k_input", "k_money", "t_total_tax", "k_tax_clear"};
        // The focus chain is a ring that also holds widgets Tab does not stop at, such as the
        // inner parts of a combo box. The loop skips those that take no focus, are hidden or have
        // no name. It always ends, since k_kai itself passes all three conditions.
        QWidget* at = find<QWidget>(&window, "k_kai");
        for (const char* name : order) {
            at = at->nextInFocusChain();
            while (at->focusPolicy() == Qt::NoFocus || !at->isVisible() ||
                   at->objectName().isEmpty())
                at = at->nextInFocusChain();
            QCOMPARE(at->objectName(), QString::fromLatin1(name));
        }
    }

    void an_older_balance_picked_lands_in_the_edit_field() {
        session s(ledger_with_balances());
        main_window& window = *s.window;
        auto* k_money = find<QComboBox>(&window, "k_money");
        k_money->setFocus();
        // Three steps down from index 0 lead to index 3, which is -1234 in the start ledger.
        for (int i = 0; i < 3; ++i) QTest::keyClick(k_money, Qt::Key_Down);
        QCOMPARE(window.money_text(), QStringLiteral("-1,234"));
        // A typed balance is taken as typed; the list is left alone until a posting.
        k_money->lineEdit()->selectAll();
        QTest::keyClicks(k_money->lineEdit(), "1500000");
        QCOMPARE(window.money_text(), QStringLiteral("1500000"));
        QCOMPARE(k_money->itemText(0), QStringLiteral("3,088,880"));
        // Fills the combo box again from the record, which drops the typed 1500000 and shows the
        // newest recorded balance.
        window.set_cash_list();
        QCOMPARE(window.money_text(), QStringLiteral("3,088,880"));
    }

    void clear_zeroes_the_totals_and_the_zeros_are_saved() {
        session s(ledger_with_balances());
        main_window& window = *s.window;
        QTest::mouseClick(find<QPushButton>(&window, "k_tax_clear"), Qt::LeftButton);
        QCOMPARE(find<QLineEdit>(&window, "t_total_tax")->text(), QStringLiteral("0"));
        QCOMPARE(window.ram().total_tax, 0);
        QCOMPARE(window.ram().total_profit, 0);
        // The clear touches the two totals only; the balance history keeps its ten entries.
        QCOMPARE(find<QComboBox>(&window, "k_money")->count(), 10);
        window.close();

        // Starts from a fresh copy of the start ledger and changes just the two totals, so the
        // comparison also fails if the clear altered any other value in the file.
        global_ram expected = ledger_with_balances();
        expected.total_tax = 0;
        expected.total_profit = 0;
        QCOMPARE(s.folder.read_text(), ledger_text(expected));
    }

    void closing_at_once_writes_the_ledger_as_read() {
        ledger_folder folder;
        global_ram used = ledger_with_balances();
        // These fields differ from the start ledger's, so values that the main window does not
        // show are covered as well. 0.105 has no exact float form: reading and writing it must
        // still give back the same text.
        used.nari_ritu = 0.105f;
        used.fee_sw = 1;
        used.fix_fee[6] = 123;
        folder.write(used);
        const std::string before = folder.read_text();
        {
            main_window window(folder.ledger());
            window.show();
            settle();
            window.close();
        }
        QCOMPARE(folder.read_text(), before);
        // The backup shows that closing did save. Without this check an unchanged file would also
        // pass if nothing had been written at all.
        QVERIFY(std::filesystem::exists(backup_path(folder.ledger())));
    }

    // The program's first start with a new ledger offers today's rates once, in one question:
    // yes sets and saves them, no keeps the ledger's defaults. A ledger already there is never
    // asked about.
    void the_first_start_offers_todays_rates_once_data() {
        // An empty answer stands for Escape when the ledger is new. With an existing ledger no
        // question may come, so the answer is not used there. Otherwise the answer is the object
        // name of the button to click.
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("answer");
        QTest::newRow("new ledger, yes") << false << QStringLiteral("yes");
        QTest::newRow("new ledger, no") << false << QStringLiteral("no");
        QTest::newRow("new ledger, Escape") << false << QString();
        QTest::newRow("ledger there") << true << QString();
    }

    void the_first_start_offers_todays_rates_once() {
        QFETCH(bool, existing);
        QFETCH(QString, answer);
        ledger_folder folder;
        if (existing) folder.write(default_ram());
        QString asked;
        // Set up before the window is made, because the question waits for its answer. For an
        // existing ledger nothing is set up, so an unexpected question would stay unanswered and
        // show as a failure.
        if (!existing)
            when_modal([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box);
                asked = box->text();
                if (answer.isEmpty())
                    QTest::keyClick(box, Qt::Key_Escape);
                else
                    find<QPushButton>(box, qPrintable(answer))->click();
            });
        std::optional<std::int32_t> chosen;
        {
            main_window window(folder.ledger());
            window.offer_todays_rates_at_first_start();
            window.show();
            settle();
            QTest::qWait(50);
            settle();
            QVERIFY(!QApplication::activeModalWidget());
            const bool todays = answer == QStringLiteral("yes");
            // The rate is held in thousandths of a percent: 20315 is the 20.315 that the question
            // shows. An empty optional means that no rate was ever chosen, which is not the same
            // as a rate of 0. Escape has to end like "no".
            QCOMPARE(window.ram().tax_p_milli,
                     todays ? std::optional<std::int32_t>(20315) : std::optional<std::int32_t>());
            QCOMPARE(window.ram().sotozei_sw, static_cast<std::uint8_t>(todays ? 1 : 0));
            QCOMPARE(window.ram().sotozei_ritu,
                     todays ? std::optional<float>(10.0f) : std::optional<float>());
            if (!existing) {
                QVERIFY2(asked.contains(QStringLiteral("20.315")) &&
                             asked.contains(QStringLiteral("10 %（外税）")),
                         qPrintable(asked));
                // Saved at once: the ledger on disk holds what was chosen.
                QCOMPARE(
                    QString::fromStdString(folder.read_text()).contains(QStringLiteral("[rates]")),
                    todays);
            }
            // Copied out because the window goes at the end of this block. After "no" it stays
            // empty, so the second start below shows that a ledger file being there, not a chosen
            // rate, is what keeps the question away.
            chosen = window.ram().tax_p_milli;
            window.close();
        }
        // Started again on the ledger now there, nothing is asked.
        main_window again(folder.ledger());
        again.offer_todays_rates_at_first_start();
        again.show();
        settle();
        QTest::qWait(50);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(again.ram().tax_p_milli, chosen);
    }

    // Every message breaks its lines between phrases by itself, each line short enough that a
    // message box never breaks one in the middle of a word (a path or a reason from the system
    // may still be broken where it is too long for any line).
    void messages_break_their_lines_between_phrases() {
        // A sample holding for the texts that name one. The path and the reason below stand in for
        // what the system would supply.
        holding h;
        h.code = "7203";
        h.name = "トヨタ自動車";
        h.shares = 1500;
        h.fault_seq = 1234;
        const QString path = QStringLiteral("/home/k_cash.dat");
        const QString reason = QStringLiteral("No space left on device（エラー番号 28）");
        const journal_error error(journal_fault::full, "database or disk is full");
        // Only the texts in this list and those added in the loop below are checked, so a new
        // message needs an entry here to be covered.
        QStringList texts{
            unreadable_ledger_text(path, path),
            unreadable_ledger_text(path, path, true),
            damaged_ledger_text(path, {ledger_block::tax, ledger_block::flat, ledger_block::rates},
                                path),
            ignored_lines_text(path, 3, path),
            ledger_denied_text(path, reason),
            save_failed_during_run_text(reason),
            backup_failed_text(reason),
            changed_ledger_text(path),
            unreadable_kept_text(path),
            posting_refused_text(reason),
            save_failed_text(reason),
            ledger_in_use_text(path),
            lock_unusable_text(path, reason),
            todays_rates_question_text(QStringLiteral("20.315"), QStringLiteral("10")),
            cash_below_zero_text(QStringLiteral("-27,275,810")),
            bad_code_text(),
            journal_unusable_text("/home/k_journal.db", error),
            journal_kept_aside_text("/home/k_journal.db.unreadable"),
            rolled_forward_text(),
            csv_failed_text(path, reason),
            undo_failed_text(reason),
            steps_not_kept_text(error),
            exit_texts::bad_position_text(),
            exit_texts::bad_target_text(),
            exit_texts::no_price_text(),
            exit_texts::bad_start_text(),
            holdings_texts::bad_price(QStringLiteral("abc")),
            holdings_texts::price_not_kept(reason),
            holdings_texts::rows_unreadable(reason),
            holdings_texts::nothing_selected(),
            holdings_texts::beyond_held(h),
            holdings_texts::bad_count(),
            holdings_texts::beyond_range(h),
            holdings_texts::other_code("7203"),
            holdings_texts::bad_ratio(),
            holdings_texts::bad_fraction_cash(),
            holdings_texts::fraction_cash_without_fraction(),
            cash_in_beyond_range_text(),
        };
        // The text depends on the holding's fault, so the same holding goes through each fault in
        // turn. The texts already in the list are finished strings and do not change with it.
        for (const holding_fault fault :
             {holding_fault::sold_beyond_held, holding_fault::uneven_split,
              holding_fault::out_of_range}) {
            h.fault = fault;
            texts << holdings_texts::fault(h);
        }
        QWidget owner;
        owner.show();
        QStringList broken;
        for (const QString& text : texts) {
            QMessageBox box(QMessageBox::Information, program_caption(), text, QMessageBox::Ok,
                            &owner);
            box.show();
            settle();
            // When it is shown, QMessageBox turns on word wrap for its text label if the text is
            // too wide for the box. Wrap still being off therefore means that the text's own line
            // breaks were enough. The label is found by the name Qt gives it internally, and the
            // box has to be shown before it is asked.
            if (box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->wordWrap())
                broken << text.left(30);
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral(" / "))));
    }

    void help_without_a_document_shows_nothing_and_keeps_the_folder() {
        ledger_folder folder;
        main_window window(folder.ledger());
        window.show();
        settle();
        // Remembered because opening the help must not leave the process in another folder:
        // relative paths used later would then lead elsewhere.
        const QString current = QDir::currentPath();
        find<QAction>(&window, "m_index")->trigger();
        settle();
        QTest::qWait(50);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(QDir::currentPath(), current);
        window.close();
        QVERIFY(std::filesystem::exists(folder.ledger()));
    }

    void version_message() {
        ledger_folder folder;
        main_window window(folder.ledger());
        window.show();
        settle();
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        // Runs while trigger() below is held up by the modal box, so it only copies the box's
        // properties and closes it. The comparisons come afterwards in the test function, because
        // a failing QCOMPARE returns only from the function it stands in.
        when_modal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            buttons = static_cast<int>(box->buttons().size());
            box->button(QMessageBox::Ok)->click();
        });
        find<QAction>(&window, "m_version")->trigger();
        QCOMPARE(title, QStringLiteral("バージョン情報"));
        QCOMPARE(text, QStringLiteral("トルメア\n\nバージョン1.12\nトルメア開発チーム 作成"));
        QCOMPARE(icon, QMessageBox::Information);
        QCOMPARE(buttons, 1);
    }

    void an_unreadable_ledger_is_reported_once_and_kept() {
        ledger_folder folder;
        // The first two lines look like plain numbers and the third cannot be one, so the reader
        // gets past the start of the file before it has to give up.
        const std::string damaged = "0\r\n0.1\r\nthis is not a ledger\r\n";
        folder.write_text(damaged);
        QString text;
        int reports = 0;
        when_modal([&](QWidget* modal) {
            ++reports;
            text = message_text(modal);
            qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
        });
        main_window window(folder.ledger());
        window.show();
        // Runs the event loop until the report has come. It may appear only after show() has
        // returned, so a plain comparison here could be too early.
        QTRY_COMPARE_WITH_TIMEOUT(reports, 1, patient_ms);
        QTest::qWait(50);
        QCOMPARE(reports, 1);
        const std::filesystem::path kept = folder.path() / "k_cash.dat.unreadable";
        QVERIFY2(text.contains(QString::fromStdString(kept.string())), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("初期設定")));
        QCOMPARE(find<QComboBox>(&window, "k_money")->currentText(), QStringLiteral("0"));

        window.close();
        // The damaged file lives on byte for byte under its new name, while the ledger's own path
        // holds a fresh file with the defaults.
        QCOMPARE(file_text(kept), damaged);
        QCOMPARE(folder.read_text(), ledger_text(default_ram()));
    }

    void a_failing_save_offers_retry_and_quit_and_leaves_the_old_file() {
        ledger_folder folder;
        folder.write(ledger_with_balances());
        main_window window(folder.ledger());
        window.show();
        settle();
        QTest::mouseClick(find<QPushButton>(&window, "k_tax_clear"), Qt::LeftButton);
        const std::string before = folder.read_text(); // as the clear saved it
        // A folder in the temporary file's place makes every save fail.
        const std::filesystem::path blocker = temporary_path(folder.ledger()) / "inside";
        // Turns the temporary path into a folder with another folder inside. It cannot be opened
        // as a file for writing, and because it is not empty, a plain remove does not clear it
        // away either.
        std::filesystem::create_directories(blocker);

        QStringList seen;
        // The second box comes up as a result of clicking "retry" in the first, so its callback is
        // set up inside the first one, before that click. The order of events is: close, save
        // fails, first box, retry, save fails again, second box, quit.
        when_modal([&](QWidget* first) {
            seen << message_text(first);
            when_modal([&](QWidget* second) {
                seen << message_text(second);
                find<QPushButton>(second, "quit")->click();
            });
            find<QPushButton>(first, "retry")->click();
        });
        window.close();
        QCOMPARE(seen.size(), 2);
        QVERIFY(seen[0].contains(QStringLiteral("保存できませんでした")));
        QVERIFY2(seen[0].contains(QStringLiteral("k_cash.dat.tmp")), qPrintable(seen[0]));
        QCOMPARE(folder.read_text(), before);
        // Quitting closes the window although nothing could be saved. The file keeps the state
        // from before the close.
        QVERIFY(!window.isVisible());
    }

    void a_retried_save_that_succeeds_saves() {
        session s(ledger_with_balances());
        main_window& window = *s.window;
        // Placed before the clear, so two saves fail: the one made by the clear, told in a
        // warning, and the first one on closing, which offers the retry.
        std::filesystem::create_directories(temporary_path(s.folder.ledger()) / "inside");
        int warnings = 0;
        when_modal([&](QWidget* modal) { // the clear's save fails and is told
            ++warnings;
            qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(find<QPushButton>(&window, "k_tax_clear"), Qt::LeftButton);
        QCOMPARE(warnings, 1);
        when_modal([&](QWidget* modal) {
            // The obstacle goes before the click, so the retry is the first save that can succeed.
            // It writes the cleared totals, which until then were only in memory.
            std::filesystem::remove_all(temporary_path(s.folder.ledger()));
            find<QPushButton>(modal, "retry")->click();
        });
        window.close();
        global_ram expected = ledger_with_balances();
        expected.total_tax = 0;
        expected.total_profit = 0;
        QCOMPARE(s.folder.read_text(), ledger_text(expected));
    }

    void every_change_is_saved_at_once_data() {
        const auto trade = [](const char* button,
                              std::vector<std::pair<const char*, const char*>> texts,
                              bool confirm) {
            // Captures by value: the row is carried out after this data function has returned,
            // when its parameters are gone. The inner lambda may capture by reference, as it is
            // used only during the in_dialog call.
            return [=](main_window& window) {
                in_dialog(&window, button, [&](QWidget* dialog) {
                    for (const auto& [name, text] : texts) type_into(dialog, name, text);
                    // k_keisan comes first in both cases, so the cancelled deposit is one that was
                    // already worked out and lacked only the confirmation.
                    press(dialog, "k_keisan");
                    press(dialog, confirm ? "k_return" : "k_cancel");
                });
            };
        };
        // Builds a change in a settings dialog. A null option or box skips that step, so one
        // helper covers clicking an option, filling a box, and opening the dialog only to leave
        // it.
        const auto settings = [](const char* item, const char* option, const char* box,
                                 const char* button) {
            return [=](main_window& window) {
                in_dialog(&window, item, [&](QWidget* dialog) {
                    if (option) find<QAbstractButton>(dialog, option)->click();
                    if (box) type_into(dialog, box, "7");
                    press(dialog, button);
                });
            };
        };
        // The rows fix when a setting counts. An option is saved at the click, so cancelling
        // afterwards does not take it back, while a typed box counts once its button is pressed.
        // The option clicked and the typed 7 must differ from the start ledger, or the test would
        // see no change in the file.
        add_rows<change_case>({
            {"deposit", trade("k_input", {{"l_add_cash", "777"}}, true), true},
            {"buy", trade("k_kai", {{"l_cost", "1000"}, {"l_numral", "100"}}, true), true},
            {"sale", trade("k_uri", {{"l_sell_money", "1100"}}, true), true},
            {"cancelled deposit", trade("k_input", {{"l_add_cash", "777"}}, false), false},
            {"clear", [](main_window& window) { press(&window, "k_tax_clear"); }, true},
            {"commission option, then cancel",
             settings("m_fee", "k_sotozei_sw_1", nullptr, "k_cancel"), true},
            {"commission boxes", settings("m_fee", nullptr, "l_more", "k_return"), true},
            {"tax option, then cancel", settings("m_tax", "k_tax_sw_0", nullptr, "k_cancel"), true},
            {"tax rate", settings("m_tax", nullptr, "t_tax_p", "k_ok"), true},
            {"settings opened and cancelled", settings("m_fee", nullptr, nullptr, "k_cancel"),
             false},
        });
    }

    // Written at once, atomically; the kept generation is the ledger the run found.
    void every_change_is_saved_at_once() {
        QFETCH(change_case, c);
        ledger_folder folder;
        const std::string start = start_text(ledger_with_balances());
        folder.write_text(start);
        main_window window(folder.ledger());
        window.show();
        settle();
        c.make(window);
        if (c.saves) {
            QCOMPARE(folder.read_text(), ledger_text(window.ram()));
            // Guards against a change that never took place: file and record would then agree with
            // each other and the check above would pass for nothing.
            QVERIFY(folder.read_text() != ledger_text(ledger_with_balances()));
            // The backup still has the lone line feeds of the file as found, so it is that file
            // and not a copy written anew by the program.
            QCOMPARE(file_text(backup_path(folder.ledger())), start);
        } else {
            QCOMPARE(folder.read_text(), start);
        }
    }

    void a_posting_the_journal_refuses_changes_nothing_data() {
        const auto trade = [](const char* button,
                              std::vector<std::pair<const char*, const char*>> texts) {
            return [=](main_window& window) {
                // The run is checked afterwards: if the dialog had never come up, none of the
                // checks inside the lambda would have run and the row would pass without testing
                // anything.
                const dialog_run run = in_dialog(&window, button, [&](QWidget* dialog) {
                    for (const auto& [name, text] : texts) type_into(dialog, name, text);
                    press(dialog, "k_keisan");
                    press(dialog, "k_return");
                    QTest::qWait(100);
                    QVERIFY(dialog->isVisible()); // refused: open for another try
                });
                QVERIFY(run.came_up && !run.closed_by_act);
            };
        };
        const auto settings = [](const char* item, const char* option, const char* box,
                                 const char* button) {
            return [=](main_window& window) {
                in_dialog(&window, item, [&](QWidget* dialog) {
                    if (option) {
                        find<QAbstractButton>(dialog, option)->click();
                        QTest::qWait(100);
                        // The refused option is put back, so the dialog shows the setting still in
                        // force and not the one that was clicked.
                        QVERIFY(!find<QAbstractButton>(dialog, option)->isChecked());
                    }
                    if (box) type_into(dialog, box, "7");
                    if (button) press(dialog, button);
                    QTest::qWait(100);
                    QVERIFY(dialog->isVisible());
                });
            };
        };
        // Options are clicked without a closing button here, because the refusal follows the click
        // itself. The boxes need their button, since only that asks the journal.
        add_rows<change_case>({
            {"deposit", trade("k_input", {{"l_add_cash", "777"}}), true},
            {"buy", trade("k_kai", {{"l_cost", "1000"}, {"l_numral", "100"}}), true},
            {"sale", trade("k_uri", {{"l_sell_money", "1100"}}), true},
            {"clear", [](main_window& window) { press(&window, "k_tax_clear"); }, true},
            {"commission option", settings("m_fee", "k_sotozei_sw_1", nullptr, nullptr), true},
            {"commission boxes", settings("m_fee", nullptr, "l_more", "k_return"), true},
            {"tax option", settings("m_tax", "k_tax_sw_0", nullptr, nullptr), true},
            {"tax rate", settings("m_tax", nullptr, "t_tax_p", "k_ok"), true},
        });
    }

    // The journal's row comes first: one it cannot take leaves the record, the ledger and the
    // main window as they were, and says why.
    void a_posting_the_journal_refuses_changes_nothing() {
        QFETCH(change_case, c);
        ledger_folder folder;
        const std::string start = ledger_text(ledger_with_balances());
        folder.write_text(start);
        auto session = std::make_unique<ledger_session>(folder.ledger());
        // The journal has to be joined before the session is moved into the window: after the move
        // this pointer is empty.
        session->join(std::make_unique<refusing_journal>());
        main_window window(std::move(session));
        window.show();
        settle();
        // Lives until the end of the test, so it answers each refusal while c.make is still
        // waiting behind its box.
        answered_messages told;
        c.make(window);
        QTest::qWait(50);
        QVERIFY(!told.seen.isEmpty());
        for (const QString& text : told.seen) {
            QVERIFY2(text.contains(QStringLiteral("取引履歴")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("/nowhere/k_journal.db")), qPrintable(text));
        }
        // Record, file and both displayed values are checked one by one, since a refused posting
        // could leave any of them ahead of the others.
        QCOMPARE(ledger_text(window.ram()), start);
        QCOMPARE(folder.read_text(), start);
        QCOMPARE(find<QLineEdit>(&window, "t_total_tax")->text(), QStringLiteral("9,720"));
        QCOMPARE(find<QComboBox>(&window, "k_money")->currentText(), QStringLiteral("3,088,880"));
    }

    void a_first_run_writes_its_ledger_at_once() {
        ledger_folder folder;
        main_window window(folder.ledger());
        window.show();
        // The file must appear while the window is still open, without a close or a change. The
        // wait leaves room for a write made from the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(folder.ledger()), patient_ms);
        QCOMPARE(folder.read_text(), ledger_text(default_ram()));
        // There was no earlier file, so there is nothing to keep as a backup.
        QVERIFY(!std::filesystem::exists(backup_path(folder.ledger())));
    }

    void a_save_that_fails_during_the_run_is_told_once_and_tried_again() {
        session s(ledger_with_balances());
        const std::filesystem::path blocker = temporary_path(s.folder.ledger()) / "inside";
        std::filesystem::create_directories(blocker);
        // Called twice, first while saving is blocked and then after the way is clear. Each call
        // adds 1 to the cash.
        const auto deposit = [&] {
            in_dialog(s.window.get(), "k_input", [](QWidget* dialog) {
                type_into(dialog, "l_add_cash", "1");
                press(dialog, "k_keisan");
                press(dialog, "k_return");
            });
        };
        const QStringList first = messages_during([&] { press(s.window.get(), "k_tax_clear"); });
        QCOMPARE(first.size(), 1);
        QVERIFY2(first[0].contains(QStringLiteral("保存できませんでした")), qPrintable(first[0]));
        QVERIFY2(first[0].contains(QString::fromStdString(temporary_path(s.folder.ledger()))),
                 qPrintable(first[0]));
        // This save fails as well, but the failure was already told for the clear, so no second
        // message comes and the file on disk still has the start values.
        QVERIFY(messages_during(deposit).isEmpty());
        QCOMPARE(s.folder.read_text(), ledger_text(ledger_with_balances()));

        std::filesystem::remove_all(temporary_path(s.folder.ledger()));
        QVERIFY(messages_during(deposit).isEmpty());
        // A save writes the whole record, so this one also brings in the clear and the first
        // deposit, whose own saves had failed. The zero tax total below shows that the clear was
        // not lost.
        QCOMPARE(s.folder.read_text(), ledger_text(s.window->ram()));
        QCOMPARE(s.window->ram().total_tax, 0);
    }

    void a_generation_that_cannot_be_kept_is_told_and_the_ledger_saved() {
        session s(ledger_with_balances());
        std::filesystem::remove(backup_path(s.folder.ledger()));
        // A non-empty folder in the backup's place cannot be replaced by a file. The old backup is
        // removed first, as a folder cannot be made where a file stands; remove() accepts that
        // there may be none.
        std::filesystem::create_directories(backup_path(s.folder.ledger()) / "inside");
        const QStringList told = messages_during([&] { press(s.window.get(), "k_tax_clear"); });
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].contains(QStringLiteral("控え")), qPrintable(told[0]));
        QVERIFY2(told[0].contains(QString::fromStdString(backup_path(s.folder.ledger()))),
                 qPrintable(told[0]));
        QCOMPARE(s.folder.read_text(), ledger_text(s.window->ram()));
        // Once a run.
        QVERIFY(messages_during([&] { press(s.window.get(), "k_tax_clear"); }).isEmpty());
    }

    void a_ledger_changed_by_someone_else_is_kept_and_told() {
        session s(ledger_with_balances());
        global_ram restored = ledger_with_balances();
        restored.cash_hist[0] = 5;
        // Writes the file behind the window's back, after the window has read it. The next save
        // finds content that is not what it read and moves it aside under its own name.
        s.folder.write_text(ledger_text(restored));
        const QStringList told = messages_during([&] { press(s.window.get(), "k_tax_clear"); });
        const std::filesystem::path kept = s.folder.path() / "k_cash.dat.changed";
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].contains(QString::fromStdString(kept)), qPrintable(told[0]));
        QCOMPARE(file_text(kept), ledger_text(restored));
        // The two versions are not merged. The ledger gets the window's record, with 3088880 as
        // the newest balance, and the 5 lives on only in the kept file.
        QCOMPARE(s.folder.read_text(), ledger_text(s.window->ram()));
    }

    void damaged_settings_are_named_once_at_start_and_the_file_kept() {
        ledger_folder folder;
        std::string text = ledger_text(ledger_with_balances());
        const std::size_t line_42 = text.find("9720\r\n");
        // Replaces six characters, the four digits with their CR LF, and puts a tab after the
        // number. The search takes the first line ending in 9720, so it relies on no earlier value
        // of the ledger ending in these digits.
        text.replace(line_42, 6, "9720\t\r\n");
        folder.write_text(text);
        QStringList told;
        std::unique_ptr<main_window> window;
        told = messages_during([&] {
            // Made inside the act so that a notice from the constructor is caught as well. The
            // pointer is declared outside because the window is still needed for the checks below.
            window = std::make_unique<main_window>(folder.ledger());
            window->show();
            QTest::qWait(50);
        });
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].contains(QStringLiteral("通算譲渡税")), qPrintable(told[0]));
        QVERIFY2(!told[0].contains(QStringLiteral("定額手数料")), qPrintable(told[0]));
        const std::filesystem::path kept = folder.path() / "k_cash.dat.unreadable";
        QVERIFY2(told[0].contains(QString::fromStdString(kept)), qPrintable(told[0]));
        QCOMPARE(file_text(kept), text);
        // Damage costs only the part it stands in: the tax total falls back to 0 while the
        // balances are read as usual.
        QCOMPARE(window->ram().total_tax, 0);
        QCOMPARE(window->ram().cash_hist[0], 3088880);
    }

    // As the close box does, with a dialog open: the dialog records nothing, the close saves.
    void a_termination_signal_closes_the_dialogs_and_saves() {
        catch_termination_signals();
        ledger_folder folder;
        folder.write_text(start_text(ledger_with_balances()));
        main_window window(folder.ledger());
        on_termination_signal(&window, [&window] { window.end_now(); });
        window.show();
        settle();
        // Set in the callback and checked after it, so the test cannot pass if the dialog never
        // opened.
        bool dialog_was_up = false;
        in_dialog(&window, "k_kai", [&](QWidget* dialog) {
            dialog_was_up = true;
            type_into(dialog, "l_cost", "1000");
            type_into(dialog, "l_numral", "100");
            // The purchase is worked out but not confirmed when the signal comes, so it must leave
            // no trace in the ledger.
            press(dialog, "k_keisan");
            std::raise(SIGTERM);
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), patient_ms);
        });
        QVERIFY(dialog_was_up);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), patient_ms);
        QVERIFY(!QApplication::activeModalWidget());
        // The file began with lone line feeds and now has CR LF, so closing did save, and its
        // values are those from before the purchase.
        QCOMPARE(folder.read_text(), ledger_text(ledger_with_balances()));
    }

    void a_signal_while_the_close_time_box_is_up_is_a_close_by_signal_data() {
        QTest::addColumn<bool>("folder_freed");
        QTest::newRow("the retry succeeds") << true;
        QTest::newRow("the retry fails") << false;
    }

    // The box is closed, the save tried once more without asking; a failure is the exit status.
    void a_signal_while_the_close_time_box_is_up_is_a_close_by_signal() {
        QFETCH(bool, folder_freed);
        ledger_folder folder;
        folder.write(ledger_with_balances());
        const std::unique_ptr<main_window> shown = ended_by_signals(folder);
        main_window& window = *shown;
        const std::filesystem::path blocker = temporary_path(folder.ledger()) / "inside";
        std::filesystem::create_directories(blocker);
        QCOMPARE(messages_during([&] { press(&window, "k_tax_clear"); }).size(), 1); // not saved
        bool asked = false;
        // Presses no button: the signal alone has to close the box. Looking for "retry" only
        // confirms that this is the box offered on a failed close.
        when_modal([&](QWidget* box) {
            asked = find<QPushButton>(box, "retry") != nullptr;
            if (folder_freed) std::filesystem::remove_all(temporary_path(folder.ledger()));
            std::raise(SIGTERM);
        });
        window.close();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), patient_ms);
        QVERIFY(asked);
        QVERIFY(!QApplication::activeModalWidget());
        if (folder_freed) {
            // With the folder freed, the silent last try writes the cleared totals. Otherwise the
            // file still has the start values and the exit status 1 is the only sign of the loss.
            QCOMPARE(folder.read_text(), ledger_text(window.ram()));
            QCOMPARE(window.exit_status(), 0);
        } else {
            QCOMPARE(folder.read_text(), ledger_text(ledger_with_balances()));
            QCOMPARE(window.exit_status(), 1);
        }
    }

    // Alt+X posts at once: a signal right after it finds the posting made and saves it.
    void a_confirm_by_its_shortcut_posts_before_a_signal() {
        ledger_folder folder;
        folder.write(ledger_with_balances());
        const std::unique_ptr<main_window> shown = ended_by_signals(folder);
        main_window& window = *shown;
        in_dialog(&window, "k_input", [&](QWidget* dialog) {
            type_into(dialog, "l_add_cash", "777");
            press(dialog, "k_keisan");
            // Qt delivers shortcuts only to the active window, so the dialog is made active before
            // the key is sent.
            activate(dialog);
            QTest::keyClick(dialog, Qt::Key_X, Qt::AltModifier);
            // Follows the key with no event loop in between. Qt's usual shortcut for a button only
            // animates a click that takes effect about 100 ms later; a posting made that way would
            // come after the signal and be lost. The newest balance must be 3088880 + 777 =
            // 3089657.
            std::raise(SIGTERM);
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), patient_ms);
        });
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), patient_ms);
        QCOMPARE(window.ram().cash_hist[0], 3088880 + 777);
        QCOMPARE(folder.read_text(), ledger_text(window.ram()));
    }

    // Back to the program, which goes on; the box's lines break where its text breaks them.
    void the_close_time_box_can_go_back_to_the_program() {
        session s(ledger_with_balances());
        main_window& window = *s.window;
        // Nothing was changed in this run. The box comes up because closing saves the ledger in
        // any case, and that save is blocked.
        std::filesystem::create_directories(temporary_path(s.folder.ledger()) / "inside");
        QStringList lines;
        int label_width = 0;
        QString wrapped;
        when_modal([&](QWidget* box) {
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            lines = message_text(box).split(QLatin1Char('\n'));
            label_width = label->contentsRect().width();
            // Measures each of the text's own lines in the label's font and collects those wider
            // than the label, which Qt would break again. Lines with a slash are left out, as a
            // path may be longer than any box.
            for (const QString& line : lines)
                if (!line.contains(QLatin1Char('/')) &&
                    label->fontMetrics().horizontalAdvance(line) > label_width)
                    wrapped += line + QLatin1Char('\n');
            find<QPushButton>(box, "back")->click();
        });
        window.close();
        settle();
        QVERIFY(window.isVisible());
        QVERIFY2(wrapped.isEmpty(), qPrintable(wrapped)); // no line broken inside a word
        // The lines are joined without a separator, so a phrase is found even where the text
        // breaks inside it.
        QVERIFY(lines.join(QString()).contains(QStringLiteral("作成できませんでした")));
        QVERIFY(lines.join(QString()).contains(QStringLiteral("戻る")));
        std::filesystem::remove_all(temporary_path(s.folder.ledger()));
        window.close(); // saves now
        QVERIFY(!window.isVisible());
        QCOMPARE(s.folder.read_text(), ledger_text(ledger_with_balances()));
    }

    // Said as a Japanese program says it: 作成できませんでした, not the spoken 作れません.
    void no_message_speaks_of_making_colloquially() {
        for (const file_step step :
             {file_step::create_temporary, file_step::keep_copy, file_step::write_journal}) {
            const QString text = failure_text(file_error(
                step, "/k_cash.dat", std::make_error_code(std::errc::no_space_on_device)));
            QVERIFY2(!text.contains(QStringLiteral("作れ")), qPrintable(text));
        }
        QVERIFY(!unreadable_ledger_text("a", {}).contains(QStringLiteral("作れ")));
    }

    // Lines after the layout are named in one notice at start, and kept in the generation.
    void lines_after_the_layout_are_told_once_and_kept() {
        ledger_folder folder;
        // Two lines more than the layout has, which is the count of 2 that the notice must give.
        const std::string text = ledger_text(ledger_with_balances()) + "memo\r\nline 68\r\n";
        folder.write_text(text);
        std::unique_ptr<main_window> window;
        const QStringList told = messages_during([&] {
            window = std::make_unique<main_window>(folder.ledger());
            window->show();
            QTest::qWait(50);
        });
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].contains(QStringLiteral("2 行")), qPrintable(told[0]));
        QVERIFY2(told[0].contains(QString::fromStdString(backup_path(folder.ledger()))),
                 qPrintable(told[0]));
        // The first save of the run makes the backup, and that has to hold the file exactly as
        // found, with the extra lines.
        press(window.get(), "k_tax_clear");
        QCOMPARE(file_text(backup_path(folder.ledger())), text);
    }

    // Wholly Japanese, but for the path and, in a locale without Japanese, the system's reason.
    // Standard error takes a message on one line: a phrase broken only to keep a box narrow
    // joins up again, and a path stays apart from the words around it.
    void a_message_on_one_line_reads_as_written() {
        // The first break, between Japanese phrases, vanishes. The one before the path becomes a
        // space, and so does the double break after it, as a single space.
        QCOMPARE(
            one_line(QStringLiteral("この台帳ファイルは、\nもう一つのトルメアが使っています。\n"
                                    "/home/a/k_cash.dat\n\nそちらを閉じてください。")),
            QStringLiteral("この台帳ファイルは、もう一つのトルメアが使っています。 "
                           "/home/a/k_cash.dat そちらを閉じてください。"));
        // CR LF counts as one break and becomes one space between Latin letters; a break at the
        // end leaves nothing behind.
        QCOMPARE(one_line(QStringLiteral("a\r\nb\n")), QStringLiteral("a b"));
    }

    void failure_texts_name_the_step_and_the_file_in_japanese() {
        const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        // The system words its reason in the language of the locale. Only under ja_JP can the
        // whole text be expected to be free of Latin letters.
        const bool japanese = qEnvironmentVariable("LANG").startsWith(QStringLiteral("ja_JP"));
        for (const file_step step :
             {file_step::create_temporary, file_step::write_temporary, file_step::flush_temporary,
              file_step::replace_ledger, file_step::keep_backup, file_step::keep_copy}) {
            const file_error error(step, "/home/user/k_cash.dat",
                                   std::make_error_code(std::errc::is_a_directory));
            QString text = failure_text(error);
            QVERIFY2(text.contains(QStringLiteral("/home/user/k_cash.dat")), qPrintable(text));
            // The path is Latin by nature and goes before the search. Outside a Japanese locale
            // the text is then cut where the reason begins; if that word is missing, indexOf gives
            // -1, left(-1) keeps the whole text, and any Latin letter still counts.
            text.remove(QStringLiteral("/home/user/k_cash.dat"));
            if (!japanese) text = text.left(text.indexOf(QStringLiteral("理由")));
            QVERIFY2(!text.contains(latin), qPrintable(text));
            // Checks the uncut text, since the error number belongs to the reason that was cut off
            // above.
            QVERIFY2(failure_text(error).contains(QString::number(EISDIR)), qPrintable(text));
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the output of moc has to be included after
// it; without that the link fails for lack of the meta-object code.
TORUMEA_UI_TEST_MAIN(main_window_test)
#include "main_window_test.moc"
