// Takes the README's pictures: the main window and each dialog after a calculation, on a
// ledger with one buy, as the screen shows them with the window manager's frame. The sell
// window starts from the widest balance a grid can hold. The year's statement shows a year of
// sales with losses carried in. With "every" after the folder, also the questions and messages
// the windows ask and tell, to be looked at rather than shown. Run under Xvfb by
// scripts/screenshots.sh; not a test.
#include "tests/ui/journal_samples.h"
#include "tests/ui/ui_test_support.h"

#include "core/journal/journal.h"
#include "core/journal/security_steps.h"
#include "core/record/global_ram.h"
#include "core/tax/nisa_room.h"
#include "tests/core/holding_rows.h"
#include "ui/accounts/accounts_window.h"
#include "ui/accounts/nisa_window.h"
#include "ui/journal/holdings_window.h"
#include "ui/journal/import_window.h"
#include "ui/journal/split_dialog.h"
#include "ui/journal/statement_window.h"
#include "ui/main_window.h"
#include "ui/texts/holdings_texts.h"
#include "ui/texts/journal_texts.h"
#include "ui/texts/messages.h"
#include "ui/texts/nisa_texts.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/help.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

using namespace torumea;
using namespace torumea::testing;

namespace {

QString folder;
bool all_saved = true;

// The window manager frames a window a moment after it is mapped.
bool wait_for_frame(QWidget* window) {
    const QDeadlineTimer deadline(10000);
    while (window->frameGeometry() == window->geometry() && !deadline.hasExpired())
        QTest::qWait(20);
    QTest::qWait(300);
    return window->frameGeometry() != window->geometry();
}

// The window manager's frame around a window: its ancestor just below the root window. Its
// own pixels, since a frame measured in scaled coordinates may be a pixel off.
WId frame_of(WId window) {
    static const QRegularExpression parent(
        QStringLiteral("Parent window id: (0x[0-9a-f]+)( \\(the root window\\))?"));
    for (int depth = 0; depth < 10; ++depth) {
        QProcess xwininfo;
        xwininfo.start(QStringLiteral("xwininfo"),
                       {QStringLiteral("-tree"), QStringLiteral("-id"), QString::number(window)});
        xwininfo.waitForFinished();
        const QRegularExpressionMatch found =
            parent.match(QString::fromLocal8Bit(xwininfo.readAllStandardOutput()));
        if (!found.hasMatch()) return 0;
        if (!found.captured(2).isEmpty()) return window;
        window = found.captured(1).toULongLong(nullptr, 16);
    }
    return 0;
}

void save(QWidget* window, const char* name) {
    const WId frame = wait_for_frame(window) ? frame_of(window->winId()) : 0;
    if (!frame) {
        std::fprintf(stderr, "no window manager framed the window for %s\n", name);
        all_saved = false;
        return;
    }
    const QPixmap picture = window->screen()->grabWindow(frame);
    const QString path = folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
    if (!picture.save(path)) {
        std::fprintf(stderr, "cannot save %s\n", qPrintable(path));
        all_saved = false;
    }
}

QLineEdit* edit_field(QWidget* owner, const char* name) {
    if (auto* box = owner->findChild<QLineEdit*>(QString::fromLatin1(name))) return box;
    if (auto* combo = owner->findChild<QComboBox*>(QString::fromLatin1(name)))
        return combo->lineEdit();
    return nullptr;
}

void type_into(QWidget* owner, const char* name, const char* text) {
    QLineEdit* box = edit_field(owner, name);
    if (!box) return;
    box->selectAll();
    QTest::keyClicks(box, QString::fromUtf8(text));
}

void click(QWidget* dialog, const char* name) {
    if (auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name)))
        QTest::mouseClick(button, Qt::LeftButton);
}

// Selects the history's row of seq.
void select_seq(QWidget* history, std::int64_t seq) {
    auto* view = history->findChild<QTableView*>(QStringLiteral("history_view"));
    if (!view) return;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        if (view->model()->index(row, 0).data().toLongLong() == seq) view->selectRow(row);
}

// Opens a dialog, fills it, calculates, saves its picture and cancels it.
void picture(const std::function<void()>& open, const char* name,
             const std::function<void(QWidget*)>& fill) {
    when_modal([&](QWidget* dialog) {
        fill(dialog);
        save(dialog, name);
        if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
    });
    open();
}

// The year's statement of 2025 after a loss in 2024, with sales through the year.
void statement_picture() {
    using namespace std::chrono;
    std::vector<journal_row> rows;
    const auto sell = [&rows](year_month_day settled, const char* code, const char* name,
                              std::int64_t amount, std::int64_t cost, std::uint8_t tax_sw) {
        journal_row row;
        row.seq = static_cast<std::int64_t>(rows.size()) + 1;
        row.kind = journal_kind::sell;
        row.trade_date = year_month_day{sys_days{settled} - days{2}};
        row.settle_date = settled;
        row.code = code;
        row.name = name;
        row.shares = 100;
        row.amount = amount;
        row.position_cost = cost;
        row.commission = amount / 1000;
        row.consumption_tax = amount / 10000;
        row.tax_sw = tax_sw;
        // Withheld at 20.315 % of the sale's own gain, as the sell run does.
        const std::int64_t gain = amount - cost - row.commission - row.consumption_tax;
        if (tax_sw == 0 && gain > 0) row.transfer_tax = gain * 20315 / 100000;
        rows.push_back(row);
    };
    sell(year{2024} / 9 / 4, "6758", "ソニーグループ", 300000, 398000, 0);
    sell(year{2025} / 2 / 14, "7203", "トヨタ自動車", 500000, 446000, 0);
    sell(year{2025} / 4 / 10, "9432", "日本電信電話", 160000, 151000, 0);
    sell(year{2025} / 6 / 4, "8306", "三菱UFJフィナンシャル・グループ", 1200000, 1078000, 0);
    sell(year{2025} / 8 / 20, "6758", "ソニーグループ", 300000, 379000, 0);
    sell(year{2025} / 10 / 8, "130A", "ベリサーブ", 420000, 380000, 1);
    sell(year{2025} / 11 / 20, "9984", "ソフトバンクグループ", 650000, 702000, 1);
    std::map<int, year_boxes> boxes{{2024, {0, 0, 0, 30000, 0}},
                                    {2025, {20000, 3063, 0, 0, 0, 1000}}};
    // 2024's withheld loss declared and filed; 2025's withheld sales left 申告不要, as they
    // start.
    std::map<int, year_marks> marks{{2024, {true, {0}}}};
    statement_window window(nullptr,
                            {std::filesystem::temp_directory_path(), [rows] { return rows; },
                             [&boxes](int year) { return boxes[year]; },
                             [&boxes](int year, const year_boxes& b) { boxes[year] = b; },
                             [&marks](int year) { return marks[year]; },
                             [&marks](int year, const year_marks& m) { marks[year] = m; }});
    window.prepare();
    auto* l_year = window.findChild<QComboBox*>(QStringLiteral("l_year"));
    l_year->setCurrentIndex(l_year->findData(2025));
    window.show();
    save(&window, "statement");
}

// The holdings window on a journal of its own: five securities, one of them flagged, and
// today's prices typed for three.
void holdings_picture(const global_ram& ram) {
    using namespace test_rows;
    const ledger_folder folder;
    journal book(folder.path() / "k_journal.db");
    std::int64_t seq = 0;
    std::vector<journal_row> rows = {
        buy(++seq, day(2025, 4, 1), "7203", 100, 1500, 250, 25, "トヨタ自動車"),
        buy(++seq, day(2025, 5, 12), "7203", 200, 1420, 350, 35, "トヨタ自動車"),
        buy(++seq, day(2025, 6, 2), "7203", 100, 1610, 250, 25, "トヨタ自動車"),
        sell(++seq, day(2025, 7, 1), "7203", 250),
        buy(++seq, day(2025, 3, 3), "8306", 1000, 1180, 535, 53, "三菱ＵＦＪ銀行"),
        buy(++seq, day(2025, 8, 20), "9984", 200, 8450, 1013, 101, "ソフトバンクグループ"),
        buy(++seq, day(2025, 9, 1), "6758", 300, 3120, 535, 53, "ソニーグループ"),
        buy(++seq, day(2025, 9, 2), "4063", 100, 4800, 535, 53, "信越化学工業"),
        sell(++seq, day(2025, 9, 3), "4063", 200),
    };
    for (journal_row& row : rows) {
        row.ledger_text = ledger_text(ram);
        book.append(row);
    }
    book.set_todays_price("7203", 2850);
    book.set_todays_price("8306", 2260);
    book.set_todays_price("9984", 7900);
    holdings_window window(nullptr, ram, book, {});
    window.show();
    save(&window, "holdings");
}

// The accounts window on four accounts, one of them closed, and the NISA room of a year of
// buys in the new NISA's two 枠.
void accounts_pictures(bool every) {
    const ledger_folder folder;
    journal book(folder.path() / "k_journal.db");
    book.add_account({0, "SBI証券 特定", "SBI証券", account_kind::specified_withheld, true, false});
    book.add_account({0, "SBI証券 NISA成長", "SBI証券", account_kind::nisa_growth, false, false});
    book.add_account(
        {0, "SBI証券 NISAつみたて", "SBI証券", account_kind::nisa_tsumitate, false, false});
    const std::int64_t closed =
        book.add_account({0, "楽天証券 一般", "楽天証券", account_kind::general, false, false});
    book.close_account(closed);
    {
        accounts_window window(nullptr, book);
        window.show();
        save(&window, "accounts");
        if (every) {
            when_modal([](QWidget* dialog) {
                if (QLineEdit* name = edit_field(dialog, "l_account_name"))
                    name->setText(QStringLiteral("マネックス証券 特定"));
                if (QLineEdit* broker = edit_field(dialog, "l_broker"))
                    broker->setText(QStringLiteral("マネックス証券"));
                save(dialog, "account_dialog");
                if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
            });
            click(&window, "k_add");
        }
    }
    using namespace test_rows;
    const std::vector<nisa_event> events{
        {day(2025, 3, 10), true, false, 1800000}, {day(2025, 11, 4), true, true, 600000},
        {day(2026, 1, 15), true, false, 1450000}, {day(2026, 1, 15), false, false, 100000},
        {day(2026, 6, 2), true, true, 300000},    {day(2026, 12, 1), false, false, 1000000}};
    nisa_window window(nullptr, std::chrono::year{2026},
                       nisa_room_in(std::chrono::year{2026}, events), true);
    window.show();
    save(&window, "nisa_room");
}

// The holdings window on holdings in three accounts, each with its total.
void holdings_by_account_picture(const global_ram& ram, bool every) {
    using namespace test_rows;
    const ledger_folder folder;
    journal book(folder.path() / "k_journal.db");
    const std::int64_t taxable =
        book.add_account({0, "SBI証券 特定", "SBI証券", account_kind::specified_withheld, true});
    const std::int64_t nisa =
        book.add_account({0, "SBI証券 NISA成長", "SBI証券", account_kind::nisa_growth});
    const auto post = [&](std::int64_t account, journal_row row) {
        row.account = account;
        row.ledger_text = ledger_text(ram);
        book.append(row);
    };
    post(taxable, buy(0, day(2025, 4, 1), "7203", 100, 1500, 250, 25, "トヨタ自動車"));
    post(taxable, buy(0, day(2025, 3, 3), "8306", 1000, 1180, 535, 53, "三菱ＵＦＪ銀行"));
    post(nisa, buy(0, day(2025, 5, 12), "7203", 200, 1420, 0, 0, "トヨタ自動車"));
    post(nisa, buy(0, day(2025, 9, 1), "6758", 300, 3120, 0, 0, "ソニーグループ"));
    // An old NISA's holding past its period, marked to be moved.
    const std::int64_t old_nisa =
        book.add_account({0, "SBI証券 旧NISA", "SBI証券", account_kind::old_nisa});
    post(old_nisa, buy(0, day(2020, 3, 2), "9433", 100, 1000, 0, 0, "ＫＤＤＩ"));
    book.set_todays_price("7203", 2850);
    book.set_todays_price("8306", 2260);
    book.set_todays_price("6758", 3400);
    holdings_window window(nullptr, ram, book, {});
    window.show();
    save(&window, "holdings_accounts");
    if (!every) return;
    // The NISA holding of 7203 moved out, at the day's price.
    auto* view = window.findChild<QTableView*>(QStringLiteral("holdings_view"));
    view->setCurrentIndex(view->model()->index(4, 0));
    when_modal([](QWidget* dialog) {
        type_into(dialog, "l_transfer_price", "2850");
        save(dialog, "transfer");
        if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
    });
    click(&window, "k_transfer");
    // The old NISA's whole holding moved at the end of its period.
    view->setCurrentIndex(view->model()->index(6, 0));
    when_modal([](QWidget* dialog) {
        type_into(dialog, "l_transfer_price", "1500");
        save(dialog, "transfer_old_nisa");
        if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
    });
    click(&window, "k_transfer");
}

// The manual in the program's help window, scrolled to the holdings.
void help_picture() {
    QWidget owner;
    open_help_document(&owner, help_document(QStringLiteral(TORUMEA_PROGRAM_FOLDER)));
    auto* help = owner.findChild<QWidget*>(QStringLiteral("help"));
    if (!help) {
        std::fprintf(stderr, "no help window\n");
        all_saved = false;
        return;
    }
    save(help, "help");
    help->close();
}

// A message box as the windows show it.
void message_picture(const char* name, const QString& text) {
    when_modal([name](QWidget* box) {
        save(box, name);
        if (auto* d = qobject_cast<QDialog*>(box)) d->reject();
    });
    show_warning(nullptr, program_caption(), text);
}

// The questions and the longer messages, for a look at their lines and buttons.
void every_question(const global_ram& ram) {
    {
        const ledger_folder fresh;
        when_modal([](QWidget* box) {
            save(box, "question_todays_rates");
            if (auto* no = box->findChild<QAbstractButton*>(QStringLiteral("no"))) no->click();
        });
        main_window first(fresh.ledger());
        first.offer_todays_rates_at_first_start();
        first.show();
        QTest::qWait(2000);
    }
    ledger_folder ledger;
    ledger.write(ram);
    main_window window(ledger.ledger());
    window.show();
    when_modal([](QWidget* buy) {
        type_into(buy, "l_cost", "30000");
        type_into(buy, "l_numral", "1000");
        click(buy, "k_keisan");
        when_modal([](QWidget* box) {
            save(box, "question_cash_below_zero");
            if (auto* no = box->findChild<QAbstractButton*>(QStringLiteral("no"))) no->click();
        });
        click(buy, "k_return");
        if (auto* d = qobject_cast<QDialog*>(buy)) d->reject();
    });
    click(&window, "k_kai");
    holding h;
    h.code = "7203";
    h.name = "トヨタ自動車";
    h.shares = 150;
    when_modal([](QWidget* split) {
        type_into(split, "l_split_from", "4");
        type_into(split, "l_split_to", "1");
        type_into(split, "l_fraction_cash", "2900");
        save(split, "split");
        if (auto* d = qobject_cast<QDialog*>(split)) d->reject();
    });
    (void)ask_split(nullptr, h,
                    {test_rows::buy(1, test_rows::day(2025, 4, 1), "7203", 150, 1490, 0, 0)});
    message_picture("message_kept_aside",
                    journal_kept_aside_text("/home/user/k_journal.db.unreadable"));
    message_picture("message_rolled_forward", rolled_forward_text());
    message_picture("message_bad_code", bad_code_text());
    message_picture("message_other_code", holdings_texts::other_code("7203"));
    message_picture("message_nisa_refused",
                    nisa_texts::refused(true, 500000, 400000, nisa_limit::per_year));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    set_up_application(app);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const bool every = argc > 2 && QString::fromLocal8Bit(argv[2]) == QStringLiteral("every");

    ledger_folder ledger;
    global_ram ram = default_ram();
    ram.cash_hist = {2000000, 1000000, 0, 0, 0, 0, 0, 0, 0, 0};
    ram.buy_money_hist[0] = 1000;
    ram.buy_num_hist[0] = 1000;
    ram.total_tax = 9720;
    // Today's rates: 20.315 % on a gain, 10 % consumption tax added to the commission.
    ram.tax_p = 20;
    ram.tax_p_milli = 20315;
    ram.sotozei_sw = 1;
    ram.sotozei_ritu = 10.0f;
    ledger.write(ram);
    testing::write_sample_journal(ledger.ledger(), ram);
    if (every) every_question(ram);

    main_window window(ledger.ledger());
    window.show();
    save(&window, "main");

    auto press = [&](const char* name) { return [&window, name] { click(&window, name); }; };
    auto trigger = [&](const char* name) {
        return
            [&window, name] { window.findChild<QAction*>(QString::fromLatin1(name))->trigger(); };
    };
    picture(press("k_kai"), "buy", [](QWidget* d) {
        type_into(d, "l_code", "6758");
        type_into(d, "l_cost", "1000");
        type_into(d, "l_numral", "1000");
        click(d, "k_keisan");
    });
    picture(press("k_input"), "in_out", [](QWidget* d) {
        type_into(d, "l_add_cash", "25000");
        click(d, "k_keisan");
    });
    picture(trigger("m_fee"), "fee", [](QWidget*) {});
    picture(trigger("m_tax"), "tax", [](QWidget*) {});
    type_into(&window, "k_money", "-2147483648");
    // A security kept on the TOPIX500 constituents' steps, as the band says beside its code.
    if (journal* book = window.book()) keep_finer_steps(*book, "6758", true);
    picture(press("k_uri"), "sell", [](QWidget* d) {
        // A held code chooses its holding: a count within the 200 shares held.
        type_into(d, "l_code", "6758");
        type_into(d, "l_buy_num", "200");
        type_into(d, "l_sell_money", "1100");
        type_into(d, "l_target", "30000");
        click(d, "k_keisan");
    });
    // The exit table of that position for a net of 30,000 yen, opened from the sell window.
    when_modal([](QWidget* sell) {
        type_into(sell, "l_target", "30000");
        picture([sell] { click(sell, "k_table"); }, "exit_table", [](QWidget*) {});
        if (auto* d = qobject_cast<QDialog*>(sell)) d->reject();
    });
    click(&window, "k_uri");
    picture(trigger("m_history"), "history", [](QWidget* d) { select_seq(d, 3); });
    // The buy three postings back corrected: its own window, filled with its values.
    when_modal([](QWidget* history) {
        select_seq(history, 3);
        picture([history] { click(history, "k_correct"); }, "correction",
                [](QWidget* d) {
                    type_into(d, "l_numral", "150");
                    click(d, "k_keisan");
                });
        if (auto* d = qobject_cast<QDialog*>(history)) d->reject();
    });
    trigger("m_history")();
    // SBI証券's file previewed, the withholding of its 特定 account asked once.
    picture(trigger("m_import"), "import", [](QWidget* d) {
        when_modal([](QWidget* question) { click(question, "yes"); });
        if (auto* window = dynamic_cast<import_window*>(d))
            window->preview(TORUMEA_IMPORT_DATA "/sbi_trades.csv");
    });
    picture(trigger("m_dividend"), "dividend", [](QWidget* d) {
        if (auto* record = d->findChild<QDateEdit*>(QStringLiteral("l_record_date")))
            record->setDate(QDate(2025, 3, 31));
        type_into(d, "l_code", "6758");
        type_into(d, "l_per_share", "12.5");
        if (auto* paid = d->findChild<QDateEdit*>(QStringLiteral("l_paid_date")))
            paid->setDate(QDate(2025, 6, 2));
    });
    statement_picture();
    holdings_picture(ram);
    accounts_pictures(every);
    holdings_by_account_picture(ram, every);
    help_picture();

    // A sale of 250 of a holding of 400, chosen in the sell window's band.
    if (journal* book = window.book()) {
        using namespace test_rows;
        for (journal_row row :
             {buy(0, day(2025, 4, 1), "7203", 100, 1500, 250, 25, "トヨタ自動車"),
              buy(0, day(2025, 5, 12), "7203", 200, 1420, 350, 35, "トヨタ自動車"),
              buy(0, day(2025, 6, 2), "7203", 100, 1610, 250, 25, "トヨタ自動車")}) {
            row.ledger_text = ledger_text(window.ram());
            book->append(row);
        }
    }
    type_into(&window, "k_money", "2000000");
    picture(press("k_uri"), "sell_holding", [](QWidget* d) {
        if (auto* choice = d->findChild<QComboBox*>(QStringLiteral("l_holding"))) {
            choice->setFocus();
            for (int i = 0; i < choice->count() && !choice->currentText().startsWith("7203"); ++i)
                QTest::keyClick(choice, Qt::Key_Down);
        }
        type_into(d, "l_buy_num", "250");
        type_into(d, "l_sell_money", "1600");
        click(d, "k_keisan");
    });
    // The band's account, once the user has accounts: the buy window in one.
    if (journal* book = window.book()) {
        book->add_account(
            {0, "SBI証券 特定", "SBI証券", account_kind::specified_withheld, true, false});
        const std::int64_t nisa =
            book->add_account({0, "SBI証券 NISA成長", "SBI証券", account_kind::nisa_growth});
        book->set_last_account(nisa);
    }
    picture(press("k_kai"), "buy_account", [](QWidget* d) {
        type_into(d, "l_code", "6758");
        type_into(d, "l_cost", "1000");
        type_into(d, "l_numral", "1000");
        click(d, "k_keisan");
    });
    return all_saved ? 0 : 1;
}
