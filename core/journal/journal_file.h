// The journal's files beside the ledger: k_journal.db and SQLite's -wal and -shm files.
#pragma once

#include "core/ledger/ledger_paths.h"

#include <filesystem>

namespace torumea {

// Moves a damaged journal aside as k_journal.db.unreadable (numbered when taken), its
// write-ahead log with it; the shared memory file, which only mirrors the log, is removed (or,
// when it is not a regular file, moved with them).
// Returns where; throws file_error.
std::filesystem::path move_journal_aside(const std::filesystem::path& file);

} // namespace torumea
