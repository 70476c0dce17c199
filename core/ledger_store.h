// The ledger across one run of the program: it is read once, then saved after every change and
// at the end. The first save keeps the ledger as the run found it as k_cash.dat.bak, and every
// save first keeps a version that someone else wrote meanwhile.
#pragma once

#include "core/file_error.h"
#include "core/file_rw.h"
#include "core/global_ram.h"

#include <filesystem>
#include <optional>
#include <string>

namespace torumea {

struct ledger_store {
    std::filesystem::path file;          // the ledger, behind any symbolic link
    std::optional<std::string> at_start; // its bytes as the run found them
    std::optional<std::string> known;    // what it holds as far as this run knows; empty: nothing
    bool backup_kept = false;            // k_cash.dat.bak holds at_start, or there was none
};

// Reads the ledger into the record, as file_read does, and remembers what the run found.
ledger_store open_ledger(global_ram&, const std::filesystem::path& ledger, file_read_result&);

struct save_outcome {
    // Where a version of the ledger that someone else wrote was kept before it was replaced.
    std::filesystem::path changed_copy;
    // The ledger was saved, but k_cash.dat.bak could not be kept; the next save tries again.
    std::optional<file_error> backup_failure;
};

// Writes the record as the ledger. Throws file_error when the ledger itself could not be
// written, or a changed version of it could not be kept first: the file is then as it was.
save_outcome save_ledger(ledger_store&, const global_ram&);

} // namespace torumea
