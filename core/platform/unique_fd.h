// A file descriptor that closes itself: one owner, moved but never copied.
#pragma once

#include <system_error>

namespace torumea {

class unique_fd {
public:
    unique_fd() = default;
    explicit unique_fd(int fd) : fd_(fd) {}
    ~unique_fd();
    unique_fd(unique_fd&& other) noexcept : fd_(other.release()) {}
    unique_fd& operator=(unique_fd&& other) noexcept;
    unique_fd(const unique_fd&) = delete;
    unique_fd& operator=(const unique_fd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now and says whether the close failed: after a write, a close can still report
    // what the disk refused.
    std::error_code close();

private:
    int fd_ = -1;
};

} // namespace torumea
