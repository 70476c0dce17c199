// Why the journal failed, as a type of its own and as an error code of its own category, so
// that a posting's refusal carries the journal's fault to the window that words it.
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace torumea {

enum class journal_fault {
    other,
    damaged,   // not a database, not ours, or it fails its check
    too_new,   // written by a newer version of the program
    full,      // no room left on the disk
    read_only, // the file or its folder may not be written
    busy,      // locked by another program
    io,        // the system reported an input/output error
};

struct journal_error : std::runtime_error {
    using std::runtime_error::runtime_error;
    journal_error(journal_fault why, const std::string& what)
        : std::runtime_error(what), fault(why) {}
    journal_fault fault = journal_fault::other;
};

// The category of journal_fault codes. Each compares equal to the system's condition nearest
// to it (full to no_space_on_device, busy to device_or_resource_busy, …).
const std::error_category& journal_category();
std::error_code make_error_code(journal_fault);

// The journal's fault a code carries, or other when it is not one of the journal's.
journal_fault journal_fault_of(const std::error_code&);

} // namespace torumea

template <> struct std::is_error_code_enum<torumea::journal_fault> : std::true_type {};
