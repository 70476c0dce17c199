// Keeping a ledger that is about to be replaced or given up, beside it, under a name nothing
// else writes: <file><suffix>, then <file><suffix>.1, .2 and so on (core/ledger/ledger_paths.h).
#pragma once

#include "core/ledger/ledger_paths.h"

#include <filesystem>
#include <string_view>

namespace torumea {

// A copy holding content, with the permissions of file. Returns where; throws file_error when
// no copy could be made.
std::filesystem::path keep_copy(const std::filesystem::path& file, const char* suffix,
                                std::string_view content);

// The file itself moved there by rename: works for a folder, a FIFO, a link or a huge file
// without reading it. Returns where; throws file_error when it could not be moved.
std::filesystem::path move_aside(const std::filesystem::path& file, const char* suffix);

} // namespace torumea
