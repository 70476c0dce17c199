/*
 * Closes the owned descriptor once, on destruction, reassignment or request.
 */
#include "core/platform/unique_fd.h"

#include <cerrno>
#include <unistd.h>

namespace torumea {

unique_fd::~unique_fd() {
    if (fd_ >= 0) ::close(fd_);
}

unique_fd& unique_fd::operator=(unique_fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

std::error_code unique_fd::close() {
    if (fd_ < 0) return {};
    // Ownership is given up before the result is known, so a failed close is not repeated by the
    // destructor.
    const int closed = ::close(release());
    return closed == 0 ? std::error_code() : std::error_code(errno, std::generic_category());
}

} // namespace torumea
