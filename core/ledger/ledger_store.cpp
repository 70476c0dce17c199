#include "core/ledger/ledger_store.h"

#include "core/ledger/kept_copy.h"
#include "core/ledger/ledger_paths.h"
#include "core/platform/durable_file.h"
#include "core/platform/small_file.h"

#include <cctype>

namespace torumea {

namespace fs = std::filesystem;

namespace {

bool digits_only(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Temporary files that saves of earlier versions left when they were killed:
// k_cash.dat.tmp<pid> and k_cash.dat.bak.tmp<pid>. Only plain files are removed. Their
// numbers cannot be known, so this lists the folder: once a run, not at every save.
void remove_leftovers(const fs::path& file) {
    const std::string name = file.filename().string();
    std::error_code error;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // Stepped with error codes: a folder that fails to list leaves leftovers, nothing worse.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const std::string entry_name = entry.path().filename().string();
        bool leftover = false;
        for (const std::string& prefix :
             {name + temporary_suffix, name + backup_suffix + temporary_suffix})
            leftover =
                leftover || (entry_name.starts_with(prefix) &&
                             digits_only(std::string_view(entry_name).substr(prefix.size())));
        if (leftover && entry.is_regular_file(error) && !entry.is_symlink(error))
            fs::remove(entry.path(), error);
    }
}

// Keeps what is at the ledger's place when it is not what this run last knew it to hold.
fs::path keep_changed_version(ledger_store& store) {
    const small_file found = read_small_file(store.file, ledger_size_limit, links::not_followed);
    switch (found.state) {
    case small_file::kind::missing:
        return {};
    case small_file::kind::regular: {
        if (store.known == found.content) return {};
        const fs::path kept = keep_copy(store.file, changed_suffix, found.content);
        store.known = found.content; // kept now, so a save that fails later keeps it once
        return kept;
    }
    default: {
        const fs::path kept = move_aside(store.file, changed_suffix);
        store.known.reset();
        return kept;
    }
    }
}

} // namespace

ledger_store open_ledger(global_ram& ram, const fs::path& ledger, file_read_result& read) {
    read = file_read(ram, ledger);
    ledger_store store;
    store.file = read.file;
    store.at_start = read.content;
    // A file moved aside is no longer there; a copied one still is.
    std::error_code error;
    if (read.content && fs::exists(fs::symlink_status(store.file, error)))
        store.known = read.content;
    // A start that had to be kept aside (unusable or damaged) is safe there already, or will be
    // at the first save; the generation before it, good as far as anyone knows, stays the one
    // to go back to.
    store.copy_pending = read.copy_pending && store.at_start.has_value();
    store.backup_kept = !store.at_start || !read.kept_copy.empty() || store.copy_pending;
    return store;
}

save_outcome save_ledger(ledger_store& store, const global_ram& ram) {
    if (!store.leftovers_removed) {
        remove_leftovers(store.file);
        store.leftovers_removed = true;
    }
    const fs::path temporary = beside(store.file, temporary_suffix);
    save_outcome outcome;
    outcome.changed_copy = keep_changed_version(store);
    if (store.copy_pending) {
        outcome.unreadable_copy = keep_copy(store.file, unreadable_suffix, *store.at_start);
        store.copy_pending = false;
    }
    if (!store.backup_kept) {
        const fs::path backup = beside(store.file, backup_suffix);
        try {
            replace_file_durably(backup, *store.at_start, temporary, store.file);
            store.backup_kept = true;
        } catch (const file_error& error) {
            outcome.backup_failure = file_error(file_step::keep_backup, backup, error.code());
        }
    }
    const std::string text = ledger_text(ram);
    replace_file_durably(store.file, text, temporary, store.file);
    store.known = text;
    return outcome;
}

} // namespace torumea
