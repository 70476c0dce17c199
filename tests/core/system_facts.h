// What the tests ask of the system beyond the standard library, on POSIX and on Windows alike:
// whether they run as root, the process's peak memory, and symbolic links.
#pragma once

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace torumea::testing {

// Root reads and writes past every mode; Windows has no such user to run as here.
inline bool running_as_root() {
#ifdef _WIN32
    return false;
#else
    return ::geteuid() == 0;
#endif
}

inline long peak_memory_kib() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    ::K32GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#endif
}

// A symbolic link to a file, through the system's own call (MinGW's library makes none);
// false where links cannot be made (Windows without the right to make them, Wine).
inline bool make_file_link(const std::filesystem::path& target, const std::filesystem::path& link) {
#ifdef _WIN32
    // Wine answers yes and makes none: the link is looked for.
    ::CreateSymbolicLinkW(link.c_str(), target.c_str(),
                          SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    const DWORD made = ::GetFileAttributesW(link.c_str());
    return made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error;
#endif
}

} // namespace torumea::testing

// Skips a test of what only POSIX has (a file's mode, its owner, a FIFO, symbolic links, a
// folder closed by its mode), saying so, on Windows.
#ifdef _WIN32
#define TORUMEA_POSIX_ONLY(what) GTEST_SKIP() << "POSIX only: " << (what)
#else
#define TORUMEA_POSIX_ONLY(what) static_cast<void>(what)
#endif
