/*
 * Answers questions about folders and names through direct system calls, and creates or renames
 * files so that a new file has its rights before anyone else sees it and a rename reaches the
 * disk. Failures come back as values, not as exceptions of its own. Looks at a single name use
 * lstat, so a link is judged as itself, while the model for a new file's rights is followed
 * through links.
 */
#include "core/platform/file_system.h"

#include "core/platform/file_error.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace torumea {

namespace fs = std::filesystem;

// A folder that cannot be examined counts as not shared. An empty path stands for the current
// folder.
bool on_shared_file_system(const fs::path& folder) {
    struct statfs info {};
    if (::statfs(folder.empty() ? "." : folder.c_str(), &info) != 0) return false;
    // Where long has 32 bits f_type is signed, and a value such as 0xff534d42 would be negative;
    // as unsigned it matches its case.
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517bUL:     // SMB
    case 0xff534d42UL: // CIFS
    case 0xfe534d42UL: // SMB2
    case 0x65735546UL: // FUSE: sshfs, cloud-sync mounts
    case 0x01021997UL: // 9p
    case 0x5346414fUL: // AFS
    case 0x00c36400UL: // Ceph
    case 0x73757245UL: // Coda
        return true;
    default:
        return false;
    }
}

// Fails with file_exists when the name is taken, even by a link, because of O_EXCL. Without a
// regular file as model the new one keeps mode 0600.
std::error_code create_private_file(const fs::path& file, const fs::path& model) {
    struct stat info {};
    const bool modelled =
        !model.empty() && ::stat(model.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return last_error();
    // Set on the open file, so it is never more open than the ledger is, whatever the umask.
    if (modelled) {
        // The owner goes first, as a change of owner can clear the set-user-ID and set-group-ID
        // bits that fchmod then sets.
        if (::geteuid() == 0 && ::fchown(fd, info.st_uid, info.st_gid) != 0) {
            // Root's journal in a user's folder is still better than none.
        }
        ::fchmod(fd, info.st_mode & 07777);
    }
    ::close(fd);
    return {};
}

// No value means no objection. AT_EACCESS asks for the effective user, the one files are created
// as. A failed statvfs refuses nothing; 10 free blocks of 4096 bytes are 40960, so a room of 50000
// is refused.
std::optional<std::error_code> folder_refusal(const fs::path& folder, std::uintmax_t room) {
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0) return last_error();
    struct statvfs space {};
    if (::statvfs(folder.c_str(), &space) == 0 &&
        static_cast<std::uintmax_t>(space.f_bavail) * space.f_frsize < room)
        return std::make_error_code(std::errc::no_space_on_device);
    return std::nullopt;
}

name_status status_of_name(const fs::path& name) {
    struct stat info {};
    // Only ENOENT proves that the name is free; a folder that may not be searched, for one, gives
    // unknown.
    if (::lstat(name.c_str(), &info) != 0)
        return {errno == ENOENT ? name_status::kind::missing : name_status::kind::unknown};
    if (!S_ISREG(info.st_mode)) return {name_status::kind::other};
    return {name_status::kind::regular, static_cast<std::uintmax_t>(info.st_size)};
}

std::optional<file_identity> identity_of_name(const fs::path& name) {
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0) return std::nullopt;
    return file_identity{static_cast<std::uint64_t>(info.st_dev),
                         static_cast<std::uint64_t>(info.st_ino)};
}

bool rename_flushed(const fs::path& from, const fs::path& to) {
    const int fd = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // The content must be on disk before the name points to it, or a crash could leave the new
    // name with incomplete content.
    const bool flushed = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!flushed || ::rename(from.c_str(), to.c_str()) != 0) return false;
    const int folder = ::open(to.parent_path().empty() ? "." : to.parent_path().c_str(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    // The rename has taken place by now, so a folder that cannot be flushed does not turn it into
    // a failure.
    return true;
}

bool rename_to_new_name(const fs::path& from, const fs::path& to, std::error_code& error) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two errors lead to the fallback; for others, such as EEXIST, the error is
    // reported as it is. symlink_status sees a link at the target even if it leads nowhere.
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

} // namespace torumea
