#include "core/durable_file.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace torumea {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

void write_all(int fd, std::string_view content, const fs::path& path) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            fail(errno, "cannot write " + path.string());
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
}

void flush_folder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return; // the rename has happened; some file systems cannot flush folders
    ::fsync(fd);
    ::close(fd);
}

// Keeps target as backup by a second name for the same file: no space is needed and an old
// backup, even a read-only one, is replaced in one step. Where the file system has no hard
// links, a copy does the same.
void keep_backup(const fs::path& target, const fs::path& backup) {
    fs::path linked = backup;
    linked += ".tmp" + std::to_string(::getpid());
    ::unlink(linked.c_str());
    if (::link(target.c_str(), linked.c_str()) == 0) {
        if (::rename(linked.c_str(), backup.c_str()) == 0) return;
        const int error = errno;
        ::unlink(linked.c_str());
        fail(error, "cannot keep " + backup.string());
    }
    std::error_code error;
    fs::copy_file(target, backup, fs::copy_options::overwrite_existing, error);
    if (error) fail(error.value(), "cannot keep " + backup.string());
}

} // namespace

void replace_file_durably(const fs::path& target, std::string_view content,
                          const fs::path& backup) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    fs::path temporary = target;
    temporary += ".tmp" + std::to_string(::getpid());

    struct stat existing {};
    const bool replaces = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);

    ::unlink(temporary.c_str()); // a leftover of an earlier run that was killed
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) fail(errno, "cannot create " + temporary.string());
    try {
        write_all(fd, content, temporary);
        if (replaces) ::fchmod(fd, existing.st_mode & 07777);
        if (::fsync(fd) != 0) fail(errno, "cannot flush " + temporary.string());
        const int closed = ::close(fd);
        fd = -1;
        if (closed != 0) fail(errno, "cannot close " + temporary.string());
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }

    try {
        if (replaces) keep_backup(target, backup);
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            fail(errno, "cannot replace " + target.string());
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    flush_folder(folder);
}

} // namespace torumea
