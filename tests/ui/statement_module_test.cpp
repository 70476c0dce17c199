// The statement window as the program opens it: linked as the program is, without the
// statement's code, which comes from its module beside the program on the first opening.
#include "tests/ui/ui_test_support.h"

#include <QAction>
#include <QFile>
#include <QTableView>
#include <QtTest>

using namespace torumea;
using namespace torumea::testing;

namespace {

// Whether a library whose file name holds the text is mapped into this process.
bool loaded(const char* name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains(name);
}

} // namespace

class statement_module_test : public QObject {
    Q_OBJECT

private slots:
    void loaded_on_the_first_opening() {
        session s(default_ram());
        QVERIFY(!loaded("torumea_statement.so"));
        QVERIFY(!loaded("libQt6Charts"));
        QVERIFY(!loaded("libQt6PrintSupport"));
        for (int opening = 0; opening < 2; ++opening) {
            QString opened;
            const dialog_run run = in_dialog(s.window.get(), "m_statement", [&](QWidget* dialog) {
                opened = dialog->objectName();
                if (find<QTableView>(dialog, "statement_view"))
                    static_cast<QDialog*>(dialog)->reject();
            });
            QVERIFY(run.came_up);
            QCOMPARE(opened, QStringLiteral("statement"));
            QVERIFY(run.closed_by_act);
            QVERIFY(loaded("torumea_statement.so"));
            QVERIFY(loaded("libQt6Charts"));
        }
    }
};

QTEST_MAIN(statement_module_test)
#include "statement_module_test.moc"
