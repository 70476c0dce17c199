// The program's start and its run on the ledger: one program per ledger, then the main window
// until it closes.
#pragma once

#include <filesystem>

class QApplication;

namespace torumea {

// The whole program, as main and the start-up benchmark both start it: the signal handlers
// first, the command line before anything needs a display, the application and its look, then
// run_program. once_set_up, when given, is called with the application just before the run.
int start_program(int argc, char* argv[], void (*once_set_up)(QApplication&) = nullptr);

// Runs the event loop of an existing QApplication and gives the exit status: 1 when another
// program holds the ledger, which is then neither read nor written.
int run_program(const std::filesystem::path& ledger);

} // namespace torumea
