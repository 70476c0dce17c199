/*
 * Reads a small file into memory after checking it twice, first by name and then through the open
 * handle, since the name may have changed its meaning in between. The first look is also kept to
 * explain a failed open. Type and size are settled before any content is read, and content is
 * returned only with the regular state.
 */
#include "core/platform/small_file.h"

#include "core/platform/win32/win32_files.h"

namespace torumea {

namespace fs = std::filesystem;
using namespace win32;

small_file read_small_file(const fs::path& path, std::size_t limit, links at_links) {
    const bool follow = at_links == links::followed;
    // A folder is told before opening: opening one as a file fails as if it were forbidden.
    WIN32_FILE_ATTRIBUTE_DATA named{};
    // This describes the name itself, so a link that leads nowhere passes here and shows up only
    // at the open.
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &named)) {
        const std::error_code error = last_win32_error();
        if (error == std::errc::no_such_file_or_directory)
            return {small_file::kind::missing, {}, {}};
        return {small_file::kind::unreadable, {}, error};
    }
    if (!follow && is_reparse_point(named.dwFileAttributes))
        return {small_file::kind::not_regular, {}, {}};

    // When links are not followed, one that took the name after the first look is opened as
    // itself, and the check on the handle below then refuses it.
    const DWORD flags = follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT;
    const unique_handle file(::CreateFileW(path.c_str(), GENERIC_READ, share_all, nullptr,
                                           OPEN_EXISTING, flags, nullptr));
    if (!file) {
        const std::error_code error = last_win32_error();
        // The error alone would read as access denied; the attributes from the first look tell
        // that a folder was the reason.
        if ((named.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return {small_file::kind::not_regular, {}, {}};
        // A link that leads nowhere.
        if (follow && error == std::errc::no_such_file_or_directory)
            return {small_file::kind::missing, {}, {}};
        return {small_file::kind::unreadable, {}, error};
    }
    // Devices and pipes ("NUL", "CON", a named pipe) are not files to read.
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileType(file.get()) != FILE_TYPE_DISK || !information_of(file.get(), information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        (!follow && is_reparse_point(information.dwFileAttributes)))
        return {small_file::kind::not_regular, {}, {}};
    const std::uint64_t size =
        (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    if (size > limit) return {small_file::kind::too_large, {}, {}};

    // One byte more than the limit tells a file that grew meanwhile.
    std::string content(limit + 1, '\0');
    std::size_t have = 0;
    while (have < content.size()) {
        // ReadFile takes a 32-bit count, so larger reads go in pieces of at most 1 GiB.
        const DWORD wanted =
            static_cast<DWORD>(std::min<std::size_t>(content.size() - have, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(file.get(), content.data() + have, wanted, &got, nullptr))
            return {small_file::kind::unreadable, {}, last_win32_error()};
        // A successful read of zero bytes is the end of the file, which may come early if the file
        // shrank.
        if (got == 0) break;
        have += got;
    }
    // With a limit of 100, reading a 101st byte means the file grew after its size was checked,
    // and no part of it is returned.
    if (have > limit) return {small_file::kind::too_large, {}, {}};
    content.resize(have);
    return {small_file::kind::regular, std::move(content), {}};
}

} // namespace torumea
