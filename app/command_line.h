// The program's command line: --help, --version and the folder that holds the ledger. It is
// read before any window system is touched, so help and version need no display.
#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

namespace torumea {

struct command_line {
    enum class outcome { run, done, failed };
    outcome state = outcome::run;
    // run: the ledger, absolute.
    std::filesystem::path ledger;
    // done: what goes to standard output; failed: the one line for standard error.
    QString text;
    // done and failed: what the process returns.
    int exit_status = 0;
};

// arguments as QCoreApplication::arguments() gives them, the program first; raw_arguments,
// when given, the same words as the system passed them, for a folder's exact bytes.
[[nodiscard]] command_line parse_command_line(const QStringList& arguments,
                                              const std::vector<std::string>& raw_arguments = {});

// main's argc and argv, before QApplication has taken its own options out.
[[nodiscard]] command_line read_command_line(int argc, char* argv[]);

// Prints the text of a done or failed command line where it belongs; returns its exit status.
int report(const command_line&);

} // namespace torumea
