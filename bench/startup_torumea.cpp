// Start-up of the real program as app/main.cpp starts it (signal handlers, command line, the
// ledger's lock, the main window on its ledger), ended once the window is painted. Compared
// with startup_bare by scripts/bench.sh.
#include "app/command_line.h"
#include "app/program.h"
#include "bench/exit_once_painted.h"
#include "ui/application.h"
#include "ui/termination.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    torumea::catch_termination_signals();
    const torumea::command_line command = torumea::read_command_line(argc, argv);
    if (command.state != torumea::command_line::outcome::run) return torumea::report(command);

    QApplication app(argc, argv);
    torumea::set_up_application(app);
    const exit_once_painted ends(app);
    return torumea::run_program(command.ledger);
}
