// Start-up of the real program: the main window on its ledger shown, then the process quits.
// Compared with startup_bare by a process timer (scripts/bench.sh).
#include "ui/application.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QTimer>

#include <filesystem>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    torumea::set_up_application(app);
    torumea::main_window window(std::filesystem::absolute("k_cash.dat"));
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec(); // leaves without closing the window, so nothing is saved
}
