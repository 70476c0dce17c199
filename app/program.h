// The program on its ledger: one program per ledger, then the main window until it closes.
#pragma once

#include <filesystem>

namespace torumea {

// Runs the event loop of an existing QApplication and gives the exit status: 1 when another
// program holds the ledger, which is then neither read nor written.
int run_program(const std::filesystem::path& ledger);

} // namespace torumea
