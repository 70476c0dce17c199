/*
 * Builds the exception for a failed file step, joining step name, path and system error into one
 * diagnostic, and supplies the error codes that go with it. Platform differences are confined to
 * the translation of system codes into errno values.
 */
#include "core/platform/file_error.h"

#include <cerrno>
#include <string>

#ifdef _WIN32
#include "core/platform/win32/win32_files.h"
#endif

namespace torumea {

namespace {

// As UTF-8 on every system: a Windows path in the local code page could lose its characters.
std::string utf8_of(const std::filesystem::path& file) {
    const std::u8string text = file.u8string();
    return {text.begin(), text.end()};
}

const char* step_name(file_step step) {
    switch (step) {
    case file_step::create_temporary:
        return "create";
    case file_step::write_temporary:
        return "write";
    case file_step::flush_temporary:
        return "flush";
    case file_step::replace_ledger:
        return "replace";
    case file_step::keep_backup:
        return "keep backup";
    case file_step::keep_copy:
        return "keep copy";
    case file_step::write_journal:
        return "write journal";
    }
    return "?";
}

} // namespace

// The base class is initialised before the members, so the message reads the path before it is
// moved into the field.
file_error::file_error(file_step failed, std::filesystem::path file, std::error_code error)
    : std::system_error(error, std::string(step_name(failed)) + " " + utf8_of(file)), step(failed),
      path(std::move(file)) {}

// Call it straight after the failing call, since later library calls may overwrite errno.
std::error_code last_error() {
    return {errno, std::generic_category()};
}

int errno_of_system_code(int code) {
#ifdef _WIN32
    const std::error_code error = win32::error_of(static_cast<DWORD>(code));
    // Only the generic category numbers its errors as errno does; a code left in another category
    // gives 0.
    return error.category() == std::generic_category() ? error.value() : 0;
#else
    return code;
#endif
}

} // namespace torumea
