// One program per ledger: an advisory lock on a lock file beside the ledger, held while the
// object lives. The system releases it when the process ends, however it ends.
#pragma once

#include <filesystem>
#include <system_error>

namespace torumea {

class ledger_lock {
public:
    enum class outcome {
        held,
        in_use,      // another process holds it
        not_possible // the lock file cannot be made (a read-only folder): nothing can be saved
                     // there
    };

    // ledger is the file behind any links, so every name for one file shares one lock.
    explicit ledger_lock(const std::filesystem::path& ledger);
    ~ledger_lock();
    ledger_lock(const ledger_lock&) = delete;
    ledger_lock& operator=(const ledger_lock&) = delete;

    outcome state() const { return state_; }
    std::error_code error() const { return error_; }

private:
    int fd_ = -1;
    outcome state_ = outcome::not_possible;
    std::error_code error_;
};

// k_cash.dat.lock beside k_cash.dat.
std::filesystem::path lock_path(const std::filesystem::path& ledger);

} // namespace torumea
