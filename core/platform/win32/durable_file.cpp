#include "core/platform/durable_file.h"

#include "core/platform/file_error.h"
#include "core/platform/win32/win32_files.h"

#include <algorithm>

namespace torumea {

namespace fs = std::filesystem;
using namespace win32;

namespace {

void write_all(HANDLE file, std::string_view content, const fs::path& path) {
    while (!content.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, content.data(), chunk, &written, nullptr))
            throw file_error(file_step::write_temporary, path, last_win32_error());
        content.remove_prefix(written);
    }
}

// Creates file with content and flushes it; on failure the file is removed again. It takes the
// access rules its folder hands down, as every file made there does: a ledger in the user's own
// folder is theirs alone.
void write_new_file(const fs::path& file, std::string_view content) {
    unique_handle handle = open_name(file, GENERIC_WRITE, CREATE_NEW);
    if (!handle) throw file_error(file_step::create_temporary, file, last_win32_error());
    try {
        write_all(handle.get(), content, file);
        if (!::FlushFileBuffers(handle.get()))
            throw file_error(file_step::flush_temporary, file, last_win32_error());
        if (!::CloseHandle(handle.release()))
            throw file_error(file_step::flush_temporary, file, last_win32_error());
    } catch (...) {
        handle.reset();
        ::DeleteFileW(file.c_str());
        throw;
    }
}

} // namespace

// Files on Windows have no owner to hand over: a new one takes its folder's access rules.
void give_to_folder_owner(int, const fs::path&) {}

void replace_file_durably(const fs::path& target, std::string_view content,
                          const fs::path& temporary, const fs::path&) {
    ::DeleteFileW(temporary.c_str()); // a leftover of a run that was killed while saving
    write_new_file(temporary, content);
    // One rename in place, on the disk before it returns: the folder needs no flush of its own.
    if (!move_written_through(temporary, target, true)) {
        std::error_code error = last_win32_error();
        // Windows refuses a folder in the way as access denied; POSIX tells it as it is.
        const DWORD in_the_way = ::GetFileAttributesW(target.c_str());
        if (in_the_way != INVALID_FILE_ATTRIBUTES && (in_the_way & FILE_ATTRIBUTE_DIRECTORY) != 0)
            error = std::make_error_code(std::errc::is_a_directory);
        ::DeleteFileW(temporary.c_str());
        throw file_error(file_step::replace_ledger, target, error);
    }
}

void create_file_durably(const fs::path& file, std::string_view content, const fs::path&) {
    try {
        write_new_file(file, content);
    } catch (const file_error& error) {
        throw file_error(file_step::keep_copy, file, error.code());
    }
}

} // namespace torumea
