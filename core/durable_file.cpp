#include "core/durable_file.h"

#include "core/file_error.h"
#include "core/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torumea {

namespace fs = std::filesystem;

namespace {

void write_all(int fd, std::string_view content, const fs::path& path) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throw file_error(file_step::write_temporary, path, last_error());
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
}

void flush_folder(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const unique_fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return; // the rename has happened; some file systems cannot flush folders
    ::fsync(fd.get());
}

// The permissions of a regular file to copy, if it is one.
bool mode_of(const fs::path& model, mode_t& mode) {
    struct stat info {};
    if (::stat(model.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    mode = info.st_mode & 07777;
    return true;
}

// Creates file with content and flushes it; on failure the file is removed again. With a
// mode to copy it is made readable by its owner alone until it has that mode, so the ledger's
// content is never open to more eyes than the ledger is.
void write_new_file(const fs::path& file, std::string_view content, mode_t mode, bool set_mode) {
    unique_fd fd(
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, set_mode ? 0600 : 0666));
    if (!fd) throw file_error(file_step::create_temporary, file, last_error());
    try {
        write_all(fd.get(), content, file);
        if (set_mode) ::fchmod(fd.get(), mode);
        if (::fsync(fd.get()) != 0)
            throw file_error(file_step::flush_temporary, file, last_error());
        if (const std::error_code closed = fd.close())
            throw file_error(file_step::flush_temporary, file, closed);
    } catch (...) {
        fd = unique_fd();
        ::unlink(file.c_str());
        throw;
    }
}

} // namespace

void replace_file_durably(const fs::path& target, std::string_view content,
                          const fs::path& temporary, const fs::path& permissions_from) {
    mode_t mode = 0;
    const bool keeps_mode = mode_of(permissions_from, mode);
    ::unlink(temporary.c_str()); // a leftover of a run that was killed while saving
    write_new_file(temporary, content, mode, keeps_mode);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const std::error_code error = last_error();
        ::unlink(temporary.c_str());
        throw file_error(file_step::replace_ledger, target, error);
    }
    flush_folder(target);
}

void create_file_durably(const fs::path& file, std::string_view content,
                         const fs::path& permissions_from) {
    mode_t mode = 0;
    const bool keeps_mode = mode_of(permissions_from, mode);
    try {
        write_new_file(file, content, mode, keeps_mode);
    } catch (const file_error& error) {
        throw file_error(file_step::keep_copy, file, error.code());
    }
    flush_folder(file);
}

} // namespace torumea
