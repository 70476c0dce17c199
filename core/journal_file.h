// The journal's files beside the ledger: k_journal.db and SQLite's -wal and -shm files.
#pragma once

#include "core/ledger_paths.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace torumea {

// True on a network or user-space file system (NFS, SMB/CIFS, sshfs and other FUSE mounts,
// 9p, AFS, Ceph), where the shared memory of a write-ahead log is not safe.
bool on_shared_file_system(const std::filesystem::path& folder);

// Creates an empty file that must not exist yet, never through a link, with the permissions
// of model when that is a regular file (and, for root, its owner and group), else 0600.
// Returns the system's error, or none.
std::error_code create_private_file(const std::filesystem::path& file,
                                    const std::filesystem::path& model);

// Sets aside, by rename to <name>.unreadable (numbered), what SQLite must not use beside the
// journal: a -wal or -shm that is not a regular file (a link, a FIFO, a folder), and a -wal
// whose journal is missing, which SQLite would otherwise discard. Returns where each went;
// throws file_error when one could not be moved, and then nothing may open the journal.
std::vector<std::filesystem::path> set_side_files_aside(const std::filesystem::path& file);

// Moves a damaged journal aside as k_journal.db.unreadable (or another suffix: .foreign),
// numbered when taken, its
// write-ahead log with it; the shared memory file, which only mirrors the log, is removed (or,
// when it is not a regular file, moved with them).
// Returns where; throws file_error.
std::filesystem::path move_journal_aside(const std::filesystem::path& file,
                                         const char* suffix = unreadable_suffix);

} // namespace torumea
