/*
 * Builds the names of the files beside the ledger by adding to a path. Backup and temporary names
 * follow the ledger's links first, while lock and journal names take the path as given, so a
 * caller resolves it beforehand. is_programs_own_file goes the other way, from a chosen path back
 * to these names.
 */
#include "core/ledger/ledger_paths.h"

#include "core/platform/small_file.h"

#include <string>
#include <string_view>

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

fs::path journal_copy_path(const fs::path& ledger_file) {
    return beside(journal_path(ledger_file), journal_copy_suffix);
}

bool is_programs_own_file(const fs::path& chosen, const fs::path& ledger_folder) {
    std::error_code ignored;
    // An export's file need not exist yet, which weakly_canonical allows. Both paths get the same
    // treatment, so that the folders compare in like form.
    const fs::path file = fs::weakly_canonical(fs::absolute(chosen, ignored), ignored);
    const fs::path folder = fs::weakly_canonical(fs::absolute(ledger_folder, ignored), ignored);
    if (file.parent_path() != folder) return false;
    const std::string name = file.filename().string();
    // Matches by prefix, so k_cash.dat.bak and k_journal.db-wal count, and so does an unrelated
    // name that begins alike, such as k_cash.data.
    for (const std::string_view own :
         {std::string_view(ledger_name), std::string_view(journal_name)})
        if (name.compare(0, own.size(), own) == 0) return true;
    return false;
}

} // namespace torumea
