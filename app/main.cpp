// トルメア: the ledger is k_cash.dat in the folder the program is started from.
#include "ui/application.h"
#include "ui/messages.h"
#include "ui/program.h"
#include "ui/termination.h"

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char* argv[]) {
    // First, so that a signal during start-up waits for the window instead of killing it.
    torumea::catch_termination_signals();
    QApplication app(argc, argv);
    torumea::set_up_application(app);
    // Fixed once, so nothing the program does later can move it.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) {
        std::fprintf(stderr, "%s\n", torumea::working_folder_gone_text().toLocal8Bit().constData());
        return 1;
    }
    return torumea::run_program(folder / "k_cash.dat");
}
