// Keeping a ledger that is about to be replaced or given up, beside it, under a name nothing
// else writes: <file><suffix>, then <file><suffix>.1, .2 and so on.
#pragma once

#include <filesystem>
#include <string_view>

namespace torumea {

// What an unusable or damaged ledger is kept as at start-up, and what a version someone else
// wrote while the program ran is kept as before it is saved over.
inline constexpr const char* unreadable_suffix = ".unreadable";
inline constexpr const char* changed_suffix = ".changed";

// A copy holding content, with the permissions of file. Returns where; throws file_error when
// no copy could be made.
std::filesystem::path keep_copy(const std::filesystem::path& file, const char* suffix,
                                std::string_view content);

// The file itself moved there by rename: works for a folder, a FIFO, a link or a huge file
// without reading it. Returns where; throws file_error when it could not be moved.
std::filesystem::path move_aside(const std::filesystem::path& file, const char* suffix);

} // namespace torumea
