// One program per ledger: an advisory lock on a lock file beside the ledger, held while the
// object lives. The system releases it when the process ends, however it ends.
#pragma once

#include "core/ledger/ledger_paths.h"
#include "core/platform/unique_fd.h"

#include <filesystem>
#include <system_error>

namespace torumea {

class ledger_lock {
public:
    enum class outcome {
        held,
        in_use,           // another process holds it
        read_only_folder, // no lock file where nothing can be saved either
        unusable,         // the folder takes files, but the lock file cannot be used
    };

    // Beside the path as given, never beside what a link of that name leads to: the ledger
    // session gives it the file the ledger's links lead to, resolved once at the start.
    explicit ledger_lock(const std::filesystem::path& ledger);
    ~ledger_lock();
    ledger_lock(const ledger_lock&) = delete;
    ledger_lock& operator=(const ledger_lock&) = delete;

    outcome state() const { return state_; }
    std::error_code error() const { return error_; }

private:
    unique_fd fd_;
    outcome state_ = outcome::unusable;
    std::error_code error_;
};

} // namespace torumea
