// トルメア: the ledger is k_cash.dat in the folder the program is started from.
#include "ui/main_window.h"
#include "ui/toolkit.h"

#include <QApplication>
#include <QIcon>

#include <filesystem>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/torumea.svg")));
    app.setFont(torumea::program_font());
    // Fixed once, so nothing the program does later can move it.
    const std::filesystem::path ledger = std::filesystem::absolute("k_cash.dat");
    torumea::main_window window(ledger);
    window.show();
    return app.exec();
}
