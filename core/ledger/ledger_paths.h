// Every name beside the ledger, in one place: the kept generation, the temporary file, the
// lock, the kept copies and their numbering, and the journal's files.
#pragma once

#include <filesystem>

namespace torumea {

// The ledger's own name in its folder.
inline constexpr const char* ledger_name = "k_cash.dat";

// Suffixes to the ledger's own name (k_cash.dat.bak).
inline constexpr const char* backup_suffix = ".bak";      // the ledger as the run found it
inline constexpr const char* temporary_suffix = ".tmp";   // a save's new text before its rename
inline constexpr const char* lock_suffix = ".lock";       // one program per ledger
inline constexpr const char* changed_suffix = ".changed"; // a version someone else wrote
inline constexpr const char* unreadable_suffix = ".unreadable"; // an unusable or damaged file
inline constexpr const char* ledger_id_suffix = ".id";    // which journal belongs to the ledger
inline constexpr const char* foreign_suffix = ".foreign"; // a journal of another ledger, kept

// The journal beside the ledger, and the files SQLite keeps beside it.
inline constexpr const char* journal_name = "k_journal.db";
inline constexpr const char* journal_wal_suffix = "-wal";
inline constexpr const char* journal_shm_suffix = "-shm";
// A consistent copy of the whole journal, kept at a clean close: k_journal.db.copy.
inline constexpr const char* journal_copy_suffix = ".copy";

// Kept copies are numbered when the plain name is taken: .changed, .changed.1, .changed.2 …
// up to this many names.
inline constexpr int kept_copy_names = 1000;

// The file's name with a suffix (k_cash.dat.bak).
std::filesystem::path beside(const std::filesystem::path& file, const char* suffix);

// A kept copy's name: number 0 is the plain <file><suffix>, then <file><suffix>.<number>.
std::filesystem::path numbered(const std::filesystem::path& file, const char* suffix, int number);

// Beside the file the ledger's links lead to (core/platform/small_file.h, file_behind_links).
std::filesystem::path backup_path(const std::filesystem::path& ledger);
std::filesystem::path temporary_path(const std::filesystem::path& ledger);

// Beside the path given; the session gives the ledger's file behind its links.
std::filesystem::path lock_path(const std::filesystem::path& ledger);

// In the folder of the ledger's file: k_journal.db, its -wal and -shm files, and the name a
// damaged journal is kept under (k_journal.db.unreadable, numbered as the ledger's copies).
std::filesystem::path journal_path(const std::filesystem::path& ledger_file);
std::filesystem::path journal_wal_path(const std::filesystem::path& ledger_file);
std::filesystem::path journal_shm_path(const std::filesystem::path& ledger_file);
std::filesystem::path journal_unreadable_path(const std::filesystem::path& ledger_file, int number);
std::filesystem::path journal_copy_path(const std::filesystem::path& ledger_file);

// Whether a file chosen to be written (an export) is one of the program's own in the ledger's
// folder: the ledger, the journal, or a file named after either (their kept copies, SQLite's
// files). Links are followed, both in the choice and in the folder.
bool is_programs_own_file(const std::filesystem::path& chosen,
                          const std::filesystem::path& ledger_folder);

} // namespace torumea
