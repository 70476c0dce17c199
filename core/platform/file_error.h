// A failure of the ledger's files: the step that failed, the file it failed on and the system's
// error code. The windows word it for the user; what() is only a diagnostic.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace torumea {

enum class file_step {
    create_temporary, // the temporary file beside the ledger
    write_temporary,
    flush_temporary,
    replace_ledger, // the rename of the temporary file over the ledger
    keep_backup,    // k_cash.dat.bak, the ledger as the run found it
    keep_copy,      // a kept copy of a damaged, strange or changed ledger
    write_journal,  // the journal's row of a posting (k_journal.db)
};

struct file_error : std::system_error {
    file_error(file_step, std::filesystem::path, std::error_code);

    file_step step;
    std::filesystem::path path;
};

// The error code of errno as it stands.
std::error_code last_error();

// A system's error code as a library reports it (SQLite: errno on POSIX, GetLastError() on
// Windows) as the errno value of the same meaning; 0 for one without such a meaning.
int errno_of_system_code(int code);

} // namespace torumea
