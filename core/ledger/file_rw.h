// The ledger file k_cash.dat: 66 lines of one number each, in three blocks, and a trailer of
// today's rates only when one is set.
#pragma once

#include "core/ledger/ledger_paths.h"
#include "core/record/global_ram.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace torumea {

// A ledger is a few hundred bytes: a larger file is not one, and is never read whole.
constexpr std::size_t ledger_size_limit = 64 * 1024;

// The blocks after the first, which take their defaults on their own.
enum class ledger_block {
    tax,   // lines 41-45: transfer tax mode, totals, rate, discount floor switch
    flat,  // lines 46-66: flat commission table, consumption tax switch
    rates, // lines 67-69: "[rates]", the transfer tax rate in thousandths, the consumption tax rate
};

struct file_read_result {
    enum class outcome { loaded, missing, unreadable } state;
    // Where an unusable or damaged file was kept; empty when none, or when it could not be.
    std::filesystem::path kept_copy;
    // Blocks that were there but damaged, so they took their defaults. A file that simply ends
    // before a block (40 or 45 lines) leaves it out without damage.
    std::vector<ledger_block> damaged;
    // The bytes read, when the ledger was a regular file that could be read.
    std::optional<std::string> content;
    // Where the ledger is saved from now on: behind a symbolic link that led to a ledger or to
    // no file yet, else the path given.
    std::filesystem::path file;
    // Lines after the layout (after line 66, or after the rates trailer) that hold something:
    // the file's, not the ledger's, so they are not read; the run's first save drops them.
    std::size_t lines_ignored = 0;
    // A damaged or unusable file that could be read but not copied (a full disk): it stays in
    // place, unchanged, and is copied at the first save that succeeds.
    bool copy_pending = false;
    // The ledger or its folder may not be read by this user (unreadable, and nothing moved):
    // not damage, and not to be saved over.
    std::error_code denied;
};

// Fills every field but in_flag. Blocks 2 and 3 fall back to their defaults on their own; a
// file that cannot be used at all gives every default. Only a regular file of at most
// ledger_size_limit bytes is read, never blocking; an unusable or damaged file is first kept
// beside the ledger: copied when it could be read (left in place when the copy fails), else
// moved aside. A file this user may not read is left where it is. A symbolic link is read
// through; one that leads to anything but a ledger is itself moved aside, and what it leads
// to is left alone. A UTF-8 byte order mark and CR CR LF line ends read as plain lines.
[[nodiscard]] file_read_result file_read(global_ram&, const std::filesystem::path& ledger);

// Replaces the ledger atomically, through a symbolic link, by way of the one temporary name
// k_cash.dat.tmp. Throws file_error; the existing ledger is then untouched.
void file_write(const global_ram&, const std::filesystem::path& ledger);

// The 66 lines the writer produces, CR LF after each, and the rates trailer when a rate is set.
std::string ledger_text(const global_ram&);

// Reads a ledger's text, as the journal keeps it, into the record (in_flag left alone). False,
// and the record unchanged, when its first block does not read.
bool ledger_from_text(global_ram&, const std::string& text);

} // namespace torumea
