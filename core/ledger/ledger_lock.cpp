/*
 * Derives the lock file's path and leaves the locking to file_lock.
 */
#include "core/ledger/ledger_lock.h"

namespace torumea {

ledger_lock::ledger_lock(const std::filesystem::path& ledger) : file_lock(lock_path(ledger)) {}

} // namespace torumea
