// Replacing a small file so that a failure never leaves it emptied or cut short.
#pragma once

#include <filesystem>
#include <string_view>

namespace torumea {

// Writes content to temporary, a name in target's folder, flushes it to disk, renames it over
// target and flushes the folder. A leftover temporary file of a killed run is removed first.
// The new file takes the owner (where the program may) and the permissions of permissions_from
// when that is a regular file, not a link; else it is private to its owner (0600). Throws
// file_error; target is then as it was and the temporary file is gone.
void replace_file_durably(const std::filesystem::path& target, std::string_view content,
                          const std::filesystem::path& temporary,
                          const std::filesystem::path& permissions_from);

// A file root makes anew in another user's folder (a ledger, its lock) is given to the folder's
// owner and group, so that the user's own next run can use it; nobody else's new files change
// hands.
void give_to_folder_owner(int fd, const std::filesystem::path& file);

// Writes content to a new file that must not exist yet, with the owner and permissions of
// permissions_from as above, and flushes it. Throws file_error.
void create_file_durably(const std::filesystem::path& file, std::string_view content,
                         const std::filesystem::path& permissions_from);

} // namespace torumea
