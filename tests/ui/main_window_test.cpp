// The main window, driven through its controls.
#include "tests/ui/ui_test_support.h"

#include "core/file_rw.h"
#include "ui/application.h"
#include "ui/main_window.h"
#include "ui/toolkit.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <fstream>
#include <iterator>

using namespace torumea;
using namespace torumea::testing;

namespace {

global_ram ledger_with_balances() {
    global_ram ram = default_ram();
    ram.cash_hist = {3088880, 998600, 2000000, -1234, 5, 60, 700, 8000, 90000, 1000000};
    ram.total_tax = 9720;
    ram.total_profit = 4321;
    ram.tax_sw = 1;
    return ram;
}

QStringList list_entries(QComboBox* combo) {
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
    return entries;
}

QString message_text(QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    return box ? box->text() : QString();
}

} // namespace

class main_window_test : public QObject {
    Q_OBJECT

private slots:
    void init() { watchdog::start(); }
    void cleanup() { QVERIFY2(watchdog::check().isEmpty(), qPrintable(watchdog::check())); }

    void lists_the_ten_balances_newest_first() {
        session s(ledger_with_balances());
        main_window& window = *s.window;

        auto* k_money = find<QComboBox>(&window, "k_money");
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
        QTest::qWait(50);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(window.load_result().state, file_read_result::outcome::missing);
        auto* k_money = find<QComboBox>(&window, "k_money");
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
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QCOMPARE(window.height() - window.findChild<QMenuBar*>()->height(), twips_to_px(2040));
        QCOMPARE(window.width(), twips_to_px(2865));
        set_up_application(*qApp);
        QVERIFY(!window.windowIcon().pixmap(32).isNull());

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
        for (int i = 0; i < 3; ++i) QTest::keyClick(k_money, Qt::Key_Down);
        QCOMPARE(window.money_text(), QStringLiteral("-1,234"));
        // A typed balance is taken as typed; the list is left alone until a posting.
        k_money->lineEdit()->selectAll();
        QTest::keyClicks(k_money->lineEdit(), "1500000");
        QCOMPARE(window.money_text(), QStringLiteral("1500000"));
        QCOMPARE(k_money->itemText(0), QStringLiteral("3,088,880"));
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
        QCOMPARE(find<QComboBox>(&window, "k_money")->count(), 10);
        window.close();

        global_ram expected = ledger_with_balances();
        expected.total_tax = 0;
        expected.total_profit = 0;
        QCOMPARE(s.folder.read_text(), ledger_text(expected));
    }

    void closing_at_once_writes_the_ledger_as_read() {
        ledger_folder folder;
        global_ram used = ledger_with_balances();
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
        QVERIFY(std::filesystem::exists(backup_path(folder.ledger())));
    }

    void help_without_a_document_shows_nothing_and_keeps_the_folder() {
        ledger_folder folder;
        main_window window(folder.ledger());
        window.show();
        settle();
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
        QTRY_COMPARE(reports, 1);
        QTest::qWait(50);
        QCOMPARE(reports, 1);
        const std::filesystem::path kept = folder.path() / "k_cash.dat.unreadable";
        QVERIFY2(text.contains(QString::fromStdString(kept.string())), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("初期設定")));
        QCOMPARE(find<QComboBox>(&window, "k_money")->currentText(), QStringLiteral("0"));

        window.close();
        std::ifstream in(kept, std::ios::binary);
        QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
        QCOMPARE(folder.read_text(), ledger_text(default_ram()));
    }

    void a_failing_save_offers_retry_and_quit_and_leaves_the_old_file() {
        ledger_folder folder;
        folder.write(ledger_with_balances());
        const std::string before = folder.read_text();
        main_window window(folder.ledger());
        window.show();
        settle();
        QTest::mouseClick(find<QPushButton>(&window, "k_tax_clear"), Qt::LeftButton);
        // A folder where the kept generation goes makes every save fail.
        const std::filesystem::path blocker = backup_path(folder.ledger()) / "inside";
        std::filesystem::create_directories(blocker);

        QStringList seen;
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
        QVERIFY2(seen[0].contains(QStringLiteral("k_cash.dat.bak")), qPrintable(seen[0]));
        QCOMPARE(folder.read_text(), before);
        QVERIFY(!window.isVisible());
    }

    void a_retried_save_that_succeeds_saves() {
        session s(ledger_with_balances());
        main_window& window = *s.window;
        QTest::mouseClick(find<QPushButton>(&window, "k_tax_clear"), Qt::LeftButton);
        std::filesystem::create_directories(backup_path(s.folder.ledger()) / "inside");
        when_modal([&](QWidget* modal) {
            std::filesystem::remove_all(backup_path(s.folder.ledger()));
            find<QPushButton>(modal, "retry")->click();
        });
        window.close();
        global_ram expected = ledger_with_balances();
        expected.total_tax = 0;
        expected.total_profit = 0;
        QCOMPARE(s.folder.read_text(), ledger_text(expected));
    }
};

TORUMEA_UI_TEST_MAIN(main_window_test)
#include "main_window_test.moc"
