// An advisory lock on a file, held while the object lives. The system releases it when the
// process ends, however it ends.
#pragma once

#include "core/platform/unique_fd.h"

#include <filesystem>
#include <system_error>

namespace torumea {

class file_lock {
public:
    enum class outcome {
        held,
        in_use,           // another process holds it
        read_only_folder, // no lock file where nothing can be saved either
        unusable,         // the folder takes files, but the lock file cannot be used
    };

    // The file is made when missing and never followed when it is a link.
    explicit file_lock(const std::filesystem::path& file);
    ~file_lock();
    file_lock(const file_lock&) = delete;
    file_lock& operator=(const file_lock&) = delete;

    outcome state() const { return state_; }
    std::error_code error() const { return error_; }

private:
    unique_fd fd_;
    outcome state_ = outcome::unusable;
    std::error_code error_;
};

} // namespace torumea
