// The ledger file k_cash.dat: 66 lines of one number each, in three blocks.
#pragma once

#include "core/global_ram.h"

#include <filesystem>
#include <string>

namespace torumea {

struct file_read_result {
    enum class outcome { loaded, missing, unreadable } state;
    std::filesystem::path kept_copy; // where an unreadable file was kept
};

// Fills every field but in_flag. Blocks 2 and 3 fall back to their defaults on their own; a
// file that cannot be used at all gives every default and is first kept beside the ledger.
file_read_result file_read(global_ram&, const std::filesystem::path& ledger);

// Replaces the ledger atomically and keeps the one it replaces as k_cash.dat.bak. Throws
// std::system_error with the system's reason; the existing ledger is then untouched.
void file_write(const global_ram&, const std::filesystem::path& ledger);

// The 66 lines the writer produces, CR LF after each.
std::string ledger_text(const global_ram&);

// Where file_write keeps the ledger it replaces.
std::filesystem::path backup_path(const std::filesystem::path& ledger);

} // namespace torumea
