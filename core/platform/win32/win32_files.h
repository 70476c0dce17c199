// What the Win32 implementations of the platform wing share: a handle that closes itself,
// the system's error as the POSIX code the rest of the core and the windows understand, and
// opening a file the way a POSIX open does.
#pragma once

#include <filesystem>
#include <system_error>

#include <windows.h>

namespace torumea::win32 {

class unique_handle {
public:
    unique_handle() = default;
    explicit unique_handle(HANDLE handle) : handle_(handle) {}
    ~unique_handle() { reset(); }
    unique_handle(unique_handle&& other) noexcept : handle_(other.release()) {}
    unique_handle& operator=(unique_handle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = other.release();
        }
        return *this;
    }
    unique_handle(const unique_handle&) = delete;
    unique_handle& operator=(const unique_handle&) = delete;

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE release() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
    }
    void reset() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(release());
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// A Win32 error code as the POSIX error of the same meaning, in the generic category, so that
// the core's checks and the windows' wording hold on both systems; one with no such meaning
// stays in the system category.
std::error_code error_of(DWORD);
// The error of the last failed call.
std::error_code last_win32_error();

// Every other program may read, write, rename and delete the file while it is open: a ledger
// held open here never blocks another's save, as on POSIX.
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens the name itself, never what a link or other reparse point leads to.
unique_handle open_name(const std::filesystem::path&, DWORD access, DWORD disposition,
                        DWORD flags = 0);

// What the handle's file is: its attributes, volume, index and size.
bool information_of(HANDLE, BY_HANDLE_FILE_INFORMATION&);

inline bool is_reparse_point(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The folder a file's name sits in, "." for a bare name.
std::filesystem::path folder_of(const std::filesystem::path&);

// Renames, replacing what is at to when told so, and returns once the rename is on the disk.
bool move_written_through(const std::filesystem::path& from, const std::filesystem::path& to,
                          bool replace);

} // namespace torumea::win32
