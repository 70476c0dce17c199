#include "core/ledger/ledger_paths.h"

#include "core/platform/small_file.h"

#include <string>

namespace torumea {

namespace fs = std::filesystem;

fs::path beside(const fs::path& file, const char* suffix) {
    fs::path named = file;
    named += suffix;
    return named;
}

fs::path numbered(const fs::path& file, const char* suffix, int number) {
    fs::path name = beside(file, suffix);
    if (number > 0) name += "." + std::to_string(number);
    return name;
}

fs::path backup_path(const fs::path& ledger) {
    return beside(file_behind_links(ledger), backup_suffix);
}

fs::path temporary_path(const fs::path& ledger) {
    return beside(file_behind_links(ledger), temporary_suffix);
}

fs::path lock_path(const fs::path& ledger) {
    return beside(ledger, lock_suffix);
}

fs::path journal_path(const fs::path& ledger_file) {
    return ledger_file.parent_path() / journal_name;
}

fs::path journal_wal_path(const fs::path& ledger_file) {
    return beside(journal_path(ledger_file), journal_wal_suffix);
}

fs::path journal_shm_path(const fs::path& ledger_file) {
    return beside(journal_path(ledger_file), journal_shm_suffix);
}

fs::path journal_unreadable_path(const fs::path& ledger_file, int number) {
    return numbered(journal_path(ledger_file), unreadable_suffix, number);
}

} // namespace torumea
