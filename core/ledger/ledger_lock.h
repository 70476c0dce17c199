// One program per ledger: the lock on the lock file beside the ledger (core/platform/file_lock.h).
#pragma once

#include "core/ledger/ledger_paths.h"
#include "core/platform/file_lock.h"

#include <filesystem>

namespace torumea {

class ledger_lock : public file_lock {
public:
    // Beside the path as given, never beside what a link of that name leads to: the ledger
    // session gives it the file the ledger's links lead to, resolved once at the start.
    explicit ledger_lock(const std::filesystem::path& ledger);
};

} // namespace torumea
