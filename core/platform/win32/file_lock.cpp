#include "core/platform/file_lock.h"

#include "core/platform/win32/win32_files.h"

#include <io.h>

namespace torumea {

using namespace win32;

file_lock::file_lock(const std::filesystem::path& file) {
    // Left behind at the end, as on POSIX; others may open it, only the lock is exclusive.
    unique_handle handle = open_name(file, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    if (!handle) {
        const DWORD failed = ::GetLastError();
        error_ = error_of(failed);
        const bool name_taken = ::GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
        state_ = (failed == ERROR_ACCESS_DENIED || failed == ERROR_WRITE_PROTECT) && !name_taken
                     ? outcome::read_only_folder
                     : outcome::unusable;
        return;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!information_of(handle.get(), information) ||
        is_reparse_point(information.dwFileAttributes) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        // A link in the lock's place is refused, as O_NOFOLLOW refuses it.
        error_ = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        return;
    }
    OVERLAPPED whole_file{};
    if (!::LockFileEx(handle.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                      MAXDWORD, MAXDWORD, &whole_file)) {
        const DWORD failed = ::GetLastError();
        error_ = error_of(failed);
        state_ = failed == ERROR_LOCK_VIOLATION || failed == ERROR_IO_PENDING ? outcome::in_use
                                                                              : outcome::unusable;
        if (state_ == outcome::in_use)
            error_ = std::make_error_code(std::errc::resource_unavailable_try_again);
        return;
    }
    // Held through a C file descriptor, whose close releases the handle and with it the lock.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), 0);
    if (fd < 0) {
        error_ = std::make_error_code(std::errc::too_many_files_open);
        return;
    }
    handle.release();
    fd_ = unique_fd(fd);
    state_ = outcome::held;
}

file_lock::~file_lock() = default;

} // namespace torumea
