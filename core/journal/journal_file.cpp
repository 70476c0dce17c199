#include "core/journal/journal_file.h"

#include "core/ledger/kept_copy.h"

namespace torumea {

namespace fs = std::filesystem;

fs::path move_journal_aside(const fs::path& file) {
    const fs::path kept = move_aside(file, unreadable_suffix);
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
