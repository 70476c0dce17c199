// The journal's files beside the ledger: k_journal.db and SQLite's -wal and -shm files.
#pragma once

#include "core/ledger/ledger_paths.h"

#include <filesystem>
#include <vector>

namespace torumea {

// Sets aside, by rename to <name>.unreadable (numbered), what SQLite must not use beside the
// journal: a -wal or -shm that is not a regular file (a link, a FIFO, a folder), and a -wal
// whose journal is missing, which SQLite would otherwise discard. Returns where each went;
// throws file_error when one could not be moved, and then nothing may open the journal.
std::vector<std::filesystem::path> set_side_files_aside(const std::filesystem::path& file);

// Moves a damaged journal aside as k_journal.db.unreadable (or another suffix: .foreign),
// numbered when taken, its write-ahead log with it; the shared memory file, which only mirrors
// the log, is removed (or, when it is not a regular file, moved with them).
// Returns where; throws file_error.
std::filesystem::path move_journal_aside(const std::filesystem::path& file,
                                         const char* suffix = unreadable_suffix);

} // namespace torumea
