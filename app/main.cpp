// トルメア: the ledger is k_cash.dat in the folder the program is started from.
#include "ui/application.h"
#include "ui/main_window.h"

#include <QApplication>

#include <filesystem>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    torumea::set_up_application(app);
    // Fixed once, so nothing the program does later can move it.
    const std::filesystem::path ledger = std::filesystem::absolute("k_cash.dat");
    torumea::main_window window(ledger);
    window.show();
    return app.exec();
}
