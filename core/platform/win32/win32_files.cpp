/*
 * Holds the Windows calls that the other file code shares: opening a name, asking about a handle,
 * moving a file and translating errors. The translation lets callers compare with std::errc as
 * they would on POSIX.
 */
#include "core/platform/win32/win32_files.h"

#include <cerrno>

namespace torumea::win32 {

// Several Windows errors share one POSIX code: a missing file, folder, drive or share all become
// ENOENT, which callers test for to report a name as missing.
std::error_code error_of(DWORD error) {
    int posix = 0;
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        posix = ENOENT;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CANNOT_MAKE:
        posix = EACCES;
        break;
    case ERROR_WRITE_PROTECT:
        posix = EROFS;
        break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        posix = EEXIST;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        posix = ENOSPC;
        break;
    case ERROR_NOT_SAME_DEVICE:
        posix = EXDEV;
        break;
    case ERROR_DIRECTORY:
        posix = ENOTDIR;
        break;
    case ERROR_DIR_NOT_EMPTY:
        posix = ENOTEMPTY;
        break;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
        posix = EINVAL;
        break;
    case ERROR_FILENAME_EXCED_RANGE:
        posix = ENAMETOOLONG;
        break;
    case ERROR_CANT_RESOLVE_FILENAME:
        posix = ELOOP;
        break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        posix = ENOMEM;
        break;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
        posix = EIO;
        break;
    default:
        // An error with no match keeps its Windows number and the system category, so its own
        // message is still available.
        return {static_cast<int>(error), std::system_category()};
    }
    return {posix, std::generic_category()};
}

// Must be called straight after the failed call, since a later Windows call can overwrite the
// thread's last error.
std::error_code last_win32_error() {
    return error_of(::GetLastError());
}

unique_handle open_name(const std::filesystem::path& name, DWORD access, DWORD disposition,
                        DWORD flags) {
    // The added flag opens a link itself instead of its target, so callers can recognise it by its
    // attributes.
    return unique_handle(::CreateFileW(name.c_str(), access, share_all, nullptr, disposition,
                                       flags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

bool information_of(HANDLE handle, BY_HANDLE_FILE_INFORMATION& information) {
    return ::GetFileInformationByHandle(handle, &information) != 0;
}

// A bare name such as ledger.txt has no parent path and gives the current folder.
std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

bool move_written_through(const std::filesystem::path& from, const std::filesystem::path& to,
                          bool replace) {
    // Write-through makes the call wait until the move is on disk. Copying is not allowed, so a
    // move to another volume fails instead of becoming a copy and a delete.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return ::MoveFileExW(from.c_str(), to.c_str(), flags) != 0;
}

} // namespace torumea::win32
