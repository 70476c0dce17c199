/*
 * Reads a small file into memory in three stages: a look at the name, an open that cannot hang,
 * and a second look at what was opened. The size and type rules are applied at both looks, as the
 * name may have come to mean another file in between. Each outcome is a state in the result, and
 * content is filled only for a regular file read to its end.
 */
#include "core/platform/small_file.h"

#include "core/platform/file_error.h"
#include "core/platform/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torumea {

namespace fs = std::filesystem;

namespace {

// Judges type and size alone; the regular result still has empty content, which the caller fills
// in. A size equal to limit is accepted.
small_file examined(const struct stat& info, std::size_t limit) {
    if (!S_ISREG(info.st_mode)) return {small_file::kind::not_regular, {}, {}};
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > limit)
        return {small_file::kind::too_large, {}, {}};
    return {small_file::kind::regular, {}, {}};
}

} // namespace

small_file read_small_file(const fs::path& path, std::size_t limit, links at_links) {
    const bool follow = at_links == links::followed;
    struct stat info {};
    if ((follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) {
        const std::error_code error = last_error();
        if (error == std::errc::no_such_file_or_directory)
            return {small_file::kind::missing, {}, {}};
        return {small_file::kind::unreadable, {}, error};
    }
    small_file found = examined(info, limit);
    if (found.state != small_file::kind::regular) return found;

    // Never blocks, even if a FIFO took the file's place since the look above.
    const unique_fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                                                (follow ? 0 : O_NOFOLLOW)));
    if (!fd) {
        // With O_NOFOLLOW a link that took the name after the first look fails with ELOOP, and
        // gets the same answer as one seen at once.
        if (!follow && errno == ELOOP) return {small_file::kind::not_regular, {}, {}};
        return {small_file::kind::unreadable, {}, last_error()};
    }
    // From here the descriptor is asked, not the name, so the answer is about the very file that
    // will be read.
    if (::fstat(fd.get(), &info) != 0) return {small_file::kind::unreadable, {}, last_error()};
    found = examined(info, limit);
    if (found.state != small_file::kind::regular) return found;
    // One byte more than the limit tells a file that grew meanwhile.
    std::string content(limit + 1, '\0');
    std::size_t have = 0;
    while (have < content.size()) {
        const ssize_t got = ::read(fd.get(), content.data() + have, content.size() - have);
        if (got < 0) {
            if (errno == EINTR) continue;
            return {small_file::kind::unreadable, {}, last_error()};
        }
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    // With a limit of 100 the buffer holds 101 bytes: a file of 100 ends with have at 100, one
    // that grew to 150 fills all 101 and is refused.
    if (have > limit) return {small_file::kind::too_large, {}, {}};
    content.resize(have);
    return {small_file::kind::regular, std::move(content), {}};
}

} // namespace torumea
