#include "core/platform/durable_file.h"

#include "core/platform/file_error.h"
#include "core/platform/unique_fd.h"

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

// Whose file it is and who may read it: taken from the file a new one replaces or copies.
struct file_model {
    bool known = false;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
};

// Of a regular file only, never of what a link leads to: a link planted in the ledger's place
// must not hand its target's owner to the ledger.
file_model model_of(const fs::path& model) {
    struct stat info {};
    if (::lstat(model.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return {true, static_cast<mode_t>(info.st_mode & 07777), info.st_uid, info.st_gid};
}

// Creates file with content and flushes it; on failure the file is removed again. It is made
// readable by its owner alone (a ledger is private), and then given the model's owner, where
// the program may (root saving a user's ledger), and its mode, so the ledger's content is never
// open to more eyes than the ledger is.
void write_new_file(const fs::path& file, std::string_view content, const file_model& model) {
    unique_fd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd) throw file_error(file_step::create_temporary, file, last_error());
    try {
        write_all(fd.get(), content, file);
        if (!model.known) give_to_folder_owner(fd.get(), file);
        if (model.known) {
            // Another owner is root's to give; anyone else's file stays their own.
            if ((model.owner != ::geteuid() || model.group != ::getegid()) &&
                ::fchown(fd.get(), model.owner, model.group) != 0) {
            }
            ::fchmod(fd.get(), model.mode);
        }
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

void give_to_folder_owner(int fd, const fs::path& file) {
    if (::geteuid() != 0) return;
    struct stat folder {};
    const fs::path parent = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (::stat(parent.c_str(), &folder) != 0 || folder.st_uid == 0) return;
    if (::fchown(fd, folder.st_uid, folder.st_gid) != 0) {
        // Stays root's: the user is told of it at their next start.
    }
}

void replace_file_durably(const fs::path& target, std::string_view content,
                          const fs::path& temporary, const fs::path& permissions_from) {
    const file_model model = model_of(permissions_from);
    ::unlink(temporary.c_str()); // a leftover of a run that was killed while saving
    write_new_file(temporary, content, model);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const std::error_code error = last_error();
        ::unlink(temporary.c_str());
        throw file_error(file_step::replace_ledger, target, error);
    }
    flush_folder(target);
}

void create_file_durably(const fs::path& file, std::string_view content,
                         const fs::path& permissions_from) {
    const file_model model = model_of(permissions_from);
    try {
        write_new_file(file, content, model);
    } catch (const file_error& error) {
        throw file_error(file_step::keep_copy, file, error.code());
    }
    flush_folder(file);
}

} // namespace torumea
