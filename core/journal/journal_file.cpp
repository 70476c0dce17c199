/*
 * Moves the journal's files by name. SQLite pairs a log with its database by name, so one function
 * clears the names it would pick up, and the other keeps a moved journal and its log paired.
 */
#include "core/journal/journal_file.h"

#include "core/ledger/kept_copy.h"
#include "core/platform/file_system.h"

namespace torumea {

namespace fs = std::filesystem;

std::vector<fs::path> set_side_files_aside(const fs::path& file) {
    std::vector<fs::path> kept;
    const bool journal_missing = status_of_name(file).kind == name_status::kind::missing;
    for (const char* suffix : {journal_wal_suffix, journal_shm_suffix}) {
        const fs::path side = beside(file, suffix);
        const name_status side_status = status_of_name(side);
        if (side_status.kind == name_status::kind::missing ||
            side_status.kind == name_status::kind::unknown)
            continue;
        // An empty log holds no commits, so it may stay even when its journal is missing.
        const bool orphan_log =
            journal_missing && suffix == journal_wal_suffix && side_status.size > 0;
        if (side_status.kind == name_status::kind::regular && !orphan_log) continue;
        kept.push_back(move_aside(side, unreadable_suffix));
    }
    return kept;
}

fs::path move_journal_aside(const fs::path& file, const char* suffix) {
    // Goes first because it may throw, and the side files are then still in place. Later failures
    // are ignored: the journal has already moved, and the caller needs its new path.
    const fs::path kept = move_aside(file, suffix);
    std::error_code ignored;
    const fs::path log = beside(file, journal_wal_suffix);
    if (fs::exists(fs::symlink_status(log, ignored)))
        fs::rename(log, beside(kept, journal_wal_suffix), ignored);
    const fs::path shared = beside(file, journal_shm_suffix);
    const fs::file_status status = fs::symlink_status(shared, ignored);
    if (fs::is_regular_file(status))
        fs::remove(shared, ignored);
    else if (fs::exists(status)) // a link or the like is never followed, only moved away
        fs::rename(shared, beside(kept, journal_shm_suffix), ignored);
    return kept;
}

} // namespace torumea
