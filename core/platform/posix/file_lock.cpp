#include "core/platform/file_lock.h"

#include "core/platform/durable_file.h"
#include "core/platform/file_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace torumea {

file_lock::file_lock(const std::filesystem::path& file) {
    // The lock file is left behind at the end: removing it would let a third program lock a
    // new file while a second still waits on the old one.
    // Private, as the ledger is; an existing one keeps its mode.
    fd_ = unique_fd(
        ::open(file.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!fd_) {
        error_ = last_error();
        const std::filesystem::path folder =
            file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
        state_ =
            ::access(folder.c_str(), W_OK) == 0 ? outcome::unusable : outcome::read_only_folder;
        return;
    }
    give_to_folder_owner(fd_.get(), file);
    while (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        error_ = last_error();
        state_ = errno == EWOULDBLOCK ? outcome::in_use : outcome::unusable;
        fd_ = unique_fd();
        return;
    }
    state_ = outcome::held;
}

file_lock::~file_lock() = default;

} // namespace torumea
