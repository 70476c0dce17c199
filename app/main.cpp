// トルメア: the ledger is k_cash.dat in the folder given on the command line, or in the folder
// the program is started from.
#include "app/command_line.h"
#include "ui/application.h"
#include "ui/main_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Before QApplication, which needs a display: --help and --version need none.
    const torumea::command_line command = torumea::read_command_line(argc, argv);
    if (command.state != torumea::command_line::outcome::run) return torumea::report(command);

    QApplication app(argc, argv);
    torumea::set_up_application(app);
    torumea::main_window window(command.ledger);
    window.show();
    return app.exec();
}
