#include "core/journal_file.h"

#include "core/file_error.h"
#include "core/kept_copy.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace torumea {

namespace fs = std::filesystem;

bool on_shared_file_system(const fs::path& folder) {
    struct statfs info {};
    if (::statfs(folder.empty() ? "." : folder.c_str(), &info) != 0) return false;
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

std::error_code create_private_file(const fs::path& file, const fs::path& model) {
    struct stat info {};
    const bool modelled =
        !model.empty() && ::stat(model.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return last_error();
    // Set on the open file, so it is never more open than the ledger is, whatever the umask.
    if (modelled) {
        if (::geteuid() == 0 && ::fchown(fd, info.st_uid, info.st_gid) != 0) {
            // Root's journal in a user's folder is still better than none.
        }
        ::fchmod(fd, info.st_mode & 07777);
    }
    ::close(fd);
    return {};
}

std::vector<fs::path> set_side_files_aside(const fs::path& file) {
    std::vector<fs::path> kept;
    struct stat journal_info {};
    const bool journal_missing = ::lstat(file.c_str(), &journal_info) != 0 && errno == ENOENT;
    for (const char* suffix : {journal_wal_suffix, journal_shm_suffix}) {
        const fs::path side = beside(file, suffix);
        struct stat info {};
        if (::lstat(side.c_str(), &info) != 0) continue;
        const bool orphan_log = journal_missing && suffix == journal_wal_suffix && info.st_size > 0;
        if (S_ISREG(info.st_mode) && !orphan_log) continue;
        kept.push_back(move_aside(side, unreadable_suffix));
    }
    return kept;
}

fs::path move_journal_aside(const fs::path& file, const char* suffix) {
    const fs::path kept = move_aside(file, suffix);
    std::error_code ignored;
    const fs::path log = beside(file, journal_wal_suffix);
    if (fs::exists(fs::symlink_status(log, ignored)))
        fs::rename(log, beside(kept, journal_wal_suffix), ignored);
    const fs::path shared = beside(file, journal_shm_suffix);
    const fs::file_status status = fs::symlink_status(shared, ignored);
    if (fs::is_regular_file(status))
        fs::remove(shared, ignored);
    else if (fs::exists(status)) // a link or the like is never followed, only moved away
        fs::rename(shared, beside(kept, journal_shm_suffix), ignored);
    return kept;
}

} // namespace torumea
