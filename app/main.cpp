// トルメア: the ledger is k_cash.dat in the folder given on the command line, or in the folder
// the program is started from.
#include "app/command_line.h"
#include "app/program.h"
#include "ui/application.h"
#include "ui/termination.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // First, so that a signal during start-up waits for the window instead of killing it.
    torumea::catch_termination_signals();
    // Before QApplication, which needs a display: --help and --version need none.
    const torumea::command_line command = torumea::read_command_line(argc, argv);
    if (command.state != torumea::command_line::outcome::run) return torumea::report(command);

    QApplication app(argc, argv);
    torumea::set_up_application(app);
    return torumea::run_program(command.ledger);
}
