// Start-up of the real program as app/main.cpp starts it (signal handlers, command line, the
// ledger's lock, the main window on its ledger), ended once the window is painted. Compared
// with startup_bare by scripts/bench.sh.
#include "app/program.h"
#include "bench/exit_once_painted.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    return torumea::start_program(
        argc, argv, [](QApplication& app) { (new exit_once_painted(app))->setParent(&app); });
}
