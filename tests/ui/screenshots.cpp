// Takes the README's pictures: the main window and each dialog after a calculation, on a
// ledger with one buy. Run under Xvfb by scripts/screenshots.sh; not a test.
#include "tests/ui/ui_test_support.h"

#include "core/global_ram.h"
#include "ui/main_window.h"
#include "ui/toolkit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdio>
#include <functional>

using namespace torumea;
using namespace torumea::testing;

namespace {

QString folder;

void save(QWidget* window, const char* name) {
    QApplication::processEvents();
    QTest::qWait(200);
    const QString path = folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
    if (!window->grab().save(path)) std::fprintf(stderr, "cannot save %s\n", qPrintable(path));
}

void type_into(QWidget* dialog, const char* name, const char* text) {
    auto* box = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    if (!box) {
        if (auto* combo = dialog->findChild<QComboBox*>(QString::fromLatin1(name)))
            box = combo->lineEdit();
    }
    if (!box) return;
    box->selectAll();
    QTest::keyClicks(box, QString::fromUtf8(text));
}

void click(QWidget* dialog, const char* name) {
    if (auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name)))
        QTest::mouseClick(button, Qt::LeftButton);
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

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    app.setFont(program_font());

    ledger_folder ledger;
    global_ram ram = default_ram();
    ram.cash_hist = {2000000, 1000000, 0, 0, 0, 0, 0, 0, 0, 0};
    ram.buy_money_hist[0] = 1000;
    ram.buy_num_hist[0] = 1000;
    ram.total_tax = 9720;
    ledger.write(ram);

    main_window window(ledger.ledger());
    window.show();
    save(&window, "main");

    auto press = [&](const char* name) { return [&window, name] { click(&window, name); }; };
    auto trigger = [&](const char* name) {
        return
            [&window, name] { window.findChild<QAction*>(QString::fromLatin1(name))->trigger(); };
    };
    picture(press("k_kai"), "buy", [](QWidget* d) {
        type_into(d, "l_cost", "1000");
        type_into(d, "l_numral", "1000");
        click(d, "k_keisan");
    });
    picture(press("k_uri"), "sell", [](QWidget* d) {
        type_into(d, "l_sell_money", "1100");
        click(d, "k_keisan");
    });
    picture(press("k_input"), "in_out", [](QWidget* d) {
        type_into(d, "l_add_cash", "25000");
        click(d, "k_keisan");
    });
    picture(trigger("m_fee"), "fee", [](QWidget*) {});
    picture(trigger("m_tax"), "tax", [](QWidget*) {});
    return 0;
}
