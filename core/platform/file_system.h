// What the system's file calls give beyond durable writing (core/platform/durable_file.h): how
// a folder is shared and whether it takes files, what a name is, an empty private file, and a
// rename that never replaces.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

namespace torumea {

// True on a network or user-space file system (NFS, SMB/CIFS, sshfs and other FUSE mounts,
// 9p, AFS, Ceph), where the shared memory of a write-ahead log is not safe.
bool on_shared_file_system(const std::filesystem::path& folder);

// Creates an empty file that must not exist yet, never through a link, with the permissions
// of model when that is a regular file (and, for root, its owner and group), else 0600.
// Returns the system's error, or none.
std::error_code create_private_file(const std::filesystem::path& file,
                                    const std::filesystem::path& model);

// Why the folder cannot take new files, or none: the program may not write there, or less
// than room bytes are free for it.
std::optional<std::error_code> folder_refusal(const std::filesystem::path& folder,
                                              std::uintmax_t room);

// A name as lstat sees it, never through a link: missing, a regular file and its size,
// something else, or not to be told (the system refused to look).
struct name_status {
    enum class kind { missing, regular, other, unknown } kind = kind::unknown;
    std::uintmax_t size = 0;
};
name_status status_of_name(const std::filesystem::path&);

// Which file a name leads to, never through a link: the same for two names of one file, and
// another once the name is given to a new file. Empty when the name cannot be looked at.
struct file_identity {
    std::uint64_t device = 0, inode = 0;
    bool operator==(const file_identity&) const = default;
};
std::optional<file_identity> identity_of_name(const std::filesystem::path&);

// Flushes a finished file to the disk, renames it over to (replacing what is there) and
// flushes the folder; false, with from left where it was, when the flush or rename fails.
bool rename_flushed(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames without ever replacing what is at the new name: false with the system's error (file
// exists when the name is taken).
bool rename_to_new_name(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::error_code& error);

} // namespace torumea
