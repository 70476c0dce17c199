#include "core/ledger/kept_copy.h"

#include "core/platform/durable_file.h"
#include "core/platform/file_error.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>

namespace torumea {

namespace fs = std::filesystem;

namespace {

// Renames without ever replacing what is at the new name.
bool rename_to_new_name(const fs::path& from, const fs::path& to, std::error_code& error) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS) { // a file system that cannot promise it
        if (fs::exists(fs::symlink_status(to, error))) {
            error = std::make_error_code(std::errc::file_exists);
            return false;
        }
        if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    }
    error = last_error();
    return false;
}

} // namespace

fs::path keep_copy(const fs::path& file, const char* suffix, std::string_view content) {
    std::error_code last = std::make_error_code(std::errc::file_exists);
    for (int number = 0; number < kept_copy_names; ++number) {
        const fs::path candidate = numbered(file, suffix, number);
        try {
            create_file_durably(candidate, content, file); // as private as the ledger
            return candidate;
        } catch (const file_error& error) {
            last = error.code();
            if (error.code() != std::errc::file_exists) break;
        }
    }
    throw file_error(file_step::keep_copy, numbered(file, suffix, 0), last);
}

fs::path move_aside(const fs::path& file, const char* suffix) {
    std::error_code last = std::make_error_code(std::errc::file_exists);
    for (int number = 0; number < kept_copy_names; ++number) {
        const fs::path candidate = numbered(file, suffix, number);
        if (rename_to_new_name(file, candidate, last)) return candidate;
        if (last != std::errc::file_exists) break;
    }
    throw file_error(file_step::keep_copy, numbered(file, suffix, 0), last);
}

} // namespace torumea
