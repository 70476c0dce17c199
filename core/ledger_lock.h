// One program per ledger: an advisory lock on a lock file beside the ledger, held while the
// object lives. The system releases it when the process ends, however it ends.
#pragma once

#include "core/ledger_paths.h"
#include "core/unique_fd.h"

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

    // Beside the ledger as it is named, so that no lock file is ever made beside whatever a
    // symbolic link of that name leads to.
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
