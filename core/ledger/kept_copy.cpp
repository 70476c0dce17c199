/*
 * Puts a ledger's bytes, or the file itself, under the first free name in the numbered series
 * beside it. Both functions go on to the next number only when a name is taken; on other errors,
 * or when the names run out, they throw, naming the plain first name with the last error.
 */
#include "core/ledger/kept_copy.h"

#include "core/platform/durable_file.h"
#include "core/platform/file_error.h"
#include "core/platform/file_system.h"

#include <string>

namespace torumea {

namespace fs = std::filesystem;

fs::path keep_copy(const fs::path& file, const char* suffix, std::string_view content) {
    std::error_code last = std::make_error_code(std::errc::file_exists);
    for (int number = 0; number < kept_copy_names; ++number) {
        const fs::path candidate = numbered(file, suffix, number);
        try {
            create_file_durably(candidate, content, file); // as private as the ledger
            return candidate;
        } catch (const file_error& error) {
            last = error.code();
            // A full disk would fail the same under the next number, so only a taken name earns
            // another try.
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
