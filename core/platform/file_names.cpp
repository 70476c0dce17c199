// The names behind links, through the standard library alone, the same on every system.
#include "core/platform/small_file.h"

namespace torumea {

namespace fs = std::filesystem;

namespace {

// Of the same kind the kernel uses: more links than this in a row are a loop.
constexpr int link_limit = 40;

} // namespace

fs::path file_behind_links(const fs::path& path) {
    fs::path at = path;
    int hops = 0;
    std::error_code error;
    while (fs::is_symlink(fs::symlink_status(at, error))) {
        if (++hops > link_limit) return path; // a loop of links
        const fs::path target = fs::read_symlink(at, error);
        if (error) return path;
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    if (hops == 0) return path;
    const fs::file_status status = fs::status(at, error);
    if (fs::exists(status) && !fs::is_regular_file(status)) return path;
    // The same file, named without the links and dots on the way there.
    const fs::path folder = fs::weakly_canonical(at.parent_path(), error);
    return error ? at : folder / at.filename();
}

fs::path with_folder_resolved(const fs::path& path) {
    std::error_code error;
    const fs::path folder = fs::canonical(path.parent_path(), error);
    return error ? path : folder / path.filename();
}

} // namespace torumea
