/*
 * Answers the same questions about folders and names as the POSIX side, with Windows calls whose
 * errors are turned into portable codes where one fits. Names are opened as themselves, not as
 * what a link leads to. Renames go through one helper that waits for the disk, so no separate
 * folder flush follows them.
 */
#include "core/platform/file_system.h"

#include "core/platform/win32/win32_files.h"

namespace torumea {

namespace fs = std::filesystem;
using namespace win32;

namespace {

// An empty path becomes the current folder; if no absolute form can be made, the path is returned
// as given.
fs::path absolute_or_given(const fs::path& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path.empty() ? fs::path(".") : path, error);
    return error ? path : absolute;
}

} // namespace

bool on_shared_file_system(const fs::path& folder) {
    const fs::path absolute = absolute_or_given(folder);
    const std::wstring& name = absolute.native();
    if (name.starts_with(L"\\\\") && !name.starts_with(L"\\\\?\\")) return true; // \\server\share
    wchar_t volume[MAX_PATH + 1] = {};
    if (!::GetVolumePathNameW(name.c_str(), volume, MAX_PATH)) return false;
    return ::GetDriveTypeW(volume) == DRIVE_REMOTE;
}

// Windows files have no mode or owner to copy: a new one takes its folder's access rules.
std::error_code create_private_file(const fs::path& file, const fs::path&) {
    // CREATE_NEW fails if the name exists, so no existing file is touched. The handle closes on
    // return and leaves an empty file.
    const unique_handle handle = open_name(file, GENERIC_WRITE, CREATE_NEW);
    if (!handle) return last_win32_error();
    return {};
}

std::optional<std::error_code> folder_refusal(const fs::path& folder, std::uintmax_t room) {
    const fs::path at = folder.empty() ? fs::path(".") : folder;
    // Whether the folder takes files is asked of it the one sure way: a file that lives only
    // while it is open.
    const fs::path probe = at / (L".torumea-probe-" + std::to_wstring(::GetCurrentProcessId()));
    // The system deletes the probe when its handle closes on return, so no path out of here needs
    // to clean up.
    const unique_handle taken(::CreateFileW(
        probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!taken) {
        const std::error_code error = last_win32_error();
        // A probe name already taken says nothing against the folder, so the check goes on to the
        // free space.
        if (error != std::errc::file_exists) return error;
    }
    ULARGE_INTEGER available{};
    const fs::path absolute = absolute_or_given(at);
    // This is the space available to the calling user, which a quota can make smaller than what
    // the disk has free. If it cannot be found out, nothing is refused.
    if (::GetDiskFreeSpaceExW(absolute.c_str(), &available, nullptr, nullptr) &&
        available.QuadPart < room)
        return std::make_error_code(std::errc::no_space_on_device);
    return std::nullopt;
}

name_status status_of_name(const fs::path& name) {
    WIN32_FILE_ATTRIBUTE_DATA found{};
    if (!::GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &found)) {
        // A missing folder on the way also counts as missing, as error_of maps both errors to
        // ENOENT.
        const bool missing = last_win32_error() == std::errc::no_such_file_or_directory;
        return {missing ? name_status::kind::missing : name_status::kind::unknown};
    }
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0 ||
        is_reparse_point(found.dwFileAttributes))
        return {name_status::kind::other};
    // The size comes in two 32-bit halves: a high part of 1 and a low part of 5 make 4294967301.
    return {name_status::kind::regular,
            (std::uintmax_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow};
}

// Two names with the same volume serial number and file index are the same file, as with hard
// links. A link gives its own identity, not its target's.
std::optional<file_identity> identity_of_name(const fs::path& name) {
    // No access to the content is asked for, and folders open too.
    const unique_handle handle =
        open_name(name, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!handle || !information_of(handle.get(), information)) return std::nullopt;
    return file_identity{information.dwVolumeSerialNumber,
                         (std::uint64_t{information.nFileIndexHigh} << 32) |
                             information.nFileIndexLow};
}

bool rename_flushed(const fs::path& from, const fs::path& to) {
    {
        // Flushing needs write access. The block ends before the move so that this handle is
        // closed by then.
        const unique_handle file = open_name(from, GENERIC_WRITE, OPEN_EXISTING);
        if (!file || !::FlushFileBuffers(file.get())) return false;
    }
    return move_written_through(from, to, true);
}

bool rename_to_new_name(const fs::path& from, const fs::path& to, std::error_code& error) {
    // Without the replace flag Windows itself refuses an existing target, so no look beforehand is
    // needed.
    if (move_written_through(from, to, false)) return true;
    error = last_win32_error();
    return false;
}

} // namespace torumea
