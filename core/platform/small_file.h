// A bounded look at a small file that never blocks: only a regular file of at most the given
// size is read; a folder, FIFO, device or oversized file is reported without being read.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

namespace torumea {

struct small_file {
    enum class kind { regular, missing, not_regular, too_large, unreadable } state;
    std::string content;   // of a regular file
    std::error_code error; // why an unreadable file could not be read
};

enum class links { followed, not_followed };

// Follows symbolic links unless told not to: then a link is not_regular, whatever it leads to.
// With links followed, a link that leads nowhere is missing.
small_file read_small_file(const std::filesystem::path&, std::size_t limit,
                           links = links::followed);

// The file a path stands for: where symbolic links there lead, as long as they end in a
// regular file or in nothing yet, so that the file is written through the link and the link
// stays. A link to anything else is the path itself.
std::filesystem::path file_behind_links(const std::filesystem::path&);

// The same name in its folder named without links, so that a folder link re-pointed later
// changes nothing; a folder that cannot be named so is kept as given. The name itself may
// still be a link.
std::filesystem::path with_folder_resolved(const std::filesystem::path&);

} // namespace torumea
