// The ledger across one run of the program: it is read once, then saved after every change and
// at the end. The first save keeps the ledger as the run found it as k_cash.dat.bak, and every
// save first keeps a version that someone else wrote meanwhile.
//
// Every name is beside the file the ledger's links led to at the start (store.file), never
// found through a link again: a link that appears or changes during the run is not followed.
//
// One save, step by step (save_ledger; the names are in core/ledger/ledger_paths.h):
//   1. leftovers  at the run's first save: temporary files of saves killed in earlier versions
//                 (k_cash.dat.tmp<pid>) are removed.
//   2. changed    what is at the ledger's place now is read, without following a link; if it
//                 is not what this run last wrote or found, it is kept as k_cash.dat.changed
//                 (numbered) first: copied, or moved there when it is not a regular file.
//   3. unreadable a damaged start that could not be copied when it was read (a full disk) is
//                 copied to k_cash.dat.unreadable now, before anything replaces it.
//   4. backup     at the run's first save only: the ledger as the run found it is written to
//                 k_cash.dat.bak by way of k_cash.dat.tmp; a failure is reported, not thrown.
//   5. ledger     the record's text goes to k_cash.dat.tmp, is flushed, renamed over
//                 k_cash.dat, and the folder is flushed (core/platform/durable_file.h). The new
//                 file keeps the old one's owner (where the program may) and mode.
//   6. known      the text written is what the run knows the ledger to hold, for step 2 next.
// A failure in step 2, 3 or 5 throws file_error and leaves k_cash.dat as it was.
#pragma once

#include "core/ledger/file_rw.h"
#include "core/platform/file_error.h"
#include "core/record/global_ram.h"

#include <filesystem>
#include <optional>
#include <string>

namespace torumea {

struct ledger_store {
    std::filesystem::path file;          // the ledger, behind any symbolic link
    std::optional<std::string> at_start; // its bytes as the run found them
    std::optional<std::string> known;    // what it holds as far as this run knows; empty: nothing
    bool backup_kept = false;            // k_cash.dat.bak holds at_start, or there was none
    bool copy_pending = false;           // at_start is damaged and still to be kept aside
    bool leftovers_removed = false;      // once a run
};

// Reads the ledger into the record, as file_read does, and remembers what the run found.
[[nodiscard]] ledger_store open_ledger(global_ram&, const std::filesystem::path& ledger,
                                       file_read_result&);

struct save_outcome {
    // Where a version of the ledger that someone else wrote was kept before it was replaced.
    std::filesystem::path changed_copy;
    // The ledger was saved, but k_cash.dat.bak could not be kept; the next save tries again.
    std::optional<file_error> backup_failure;
    // Where a damaged start that could not be copied when it was read was copied now.
    std::filesystem::path unreadable_copy;
};

// Writes the record as the ledger. Throws file_error when the ledger itself could not be
// written, or a changed version of it could not be kept first: the file is then as it was.
[[nodiscard]] save_outcome save_ledger(ledger_store&, const global_ram&);

} // namespace torumea
