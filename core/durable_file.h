// Replacing a small file so that a failure never leaves it emptied or cut short.
#pragma once

#include <filesystem>
#include <string_view>

namespace torumea {

// Writes content to a temporary file beside target, flushes it to disk, keeps the file it
// replaces as backup, renames it over target and flushes the folder. Throws
// std::system_error; on failure target is left as it was.
void replace_file_durably(const std::filesystem::path& target, std::string_view content,
                          const std::filesystem::path& backup);

} // namespace torumea
