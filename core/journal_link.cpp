/*
 * Holds the journal for a ledger session and refuses a posting whose row cannot be stored.
 * Start-up opens the journal, reconciles it with the session's record and hands the link to the
 * session, without asking for the result of the file's check. The first commit or book call
 * settles that check, and a journal that fails it is moved aside and replaced before the commit's
 * row is added. Without a usable book, a commit returns an error.
 */
#include "core/journal_link.h"

#include "core/journal_file.h"
#include "core/ledger_paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

namespace torumea {

namespace fs = std::filesystem;

namespace {

// Room a posting needs beside the ledger: the journal's pages and the ledger's new file. Less
// than this is a full disk, refused before either file is touched.
constexpr unsigned long long room_needed = 256 * 1024;

// Why the folder cannot take a posting's files, or none.
std::optional<std::error_code> folder_refusal(const fs::path& folder) {
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0) return last_error();
    struct statvfs space {};
    // Free blocks are counted in units of f_frsize: at 4096 bytes each, 63 blocks make 258048 and
    // are refused, 64 make 262144 and pass. A statvfs that fails refuses nothing.
    if (::statvfs(folder.c_str(), &space) == 0 &&
        static_cast<unsigned long long>(space.f_bavail) * space.f_frsize < room_needed)
        return std::make_error_code(std::errc::no_space_on_device);
    return std::nullopt;
}

} // namespace

journal_link::journal_link(const fs::path& ledger_file, std::function<global_ram()> record)
    : ledger_file_(ledger_file), file_(journal_path(ledger_file)),
      opened_(open_journal(ledger_file)), record_(std::move(record)) {
    check_due_ = opened_.book.has_value();
}

void journal_link::begin_check() {
    if (!check_due_) return;
    check_due_ = false;
    check_ = std::make_unique<journal_check>(file_);
}

bool journal_link::checked() const {
    return !check_due_ && (!check_ || check_->done());
}

journal* journal_link::book() {
    settle();
    return unchecked_book();
}

fs::path journal_link::take_kept_aside() {
    return std::exchange(kept_late_, fs::path());
}

// The check's result is used once: check_ is cleared, so later calls return at once and keep the
// book as it stands.
void journal_link::settle() {
    begin_check();
    if (!check_) return;
    const bool passed = check_->passed();
    check_.reset();
    if (passed) return;
    opened_.book.reset(); // closed before it is moved
    opened_journal fresh;
    try {
        fresh.kept_aside = move_journal_aside(file_);
        kept_late_ = fresh.kept_aside;
        fresh.book.emplace(file_, ledger_file_);
        // A new journal has no rows, so reconcile writes the opening row from this copy of the
        // record.
        global_ram record = record_();
        reconcile(*fresh.book, record);
    } catch (const file_error& error) {
        fresh.keep_failed = error;
        fresh.failure = journal_error(journal_fault::damaged, error.what());
    } catch (const journal_error& error) {
        fresh.failure = error;
    }
    // A throw from reconcile leaves the new book open, so it is dropped here: an empty book comes
    // with a failure, which commit dereferences.
    if (fresh.failure) fresh.book.reset();
    opened_ = std::move(fresh);
}

std::optional<file_error> journal_link::commit(const journal_row& what) {
    settle();
    if (!opened_.book)
        return file_error(file_step::write_journal, file_, make_error_code(opened_.failure->fault));
    if (const std::optional<std::error_code> refused = folder_refusal(file_.parent_path()))
        return file_error(file_step::write_journal, file_, *refused);
    journal_row row = what;
    try {
        opened_.book->append(row);
    } catch (const journal_error& error) {
        return file_error(file_step::write_journal, file_, make_error_code(error.fault));
    }
    return std::nullopt;
}

journal_start join_journal(ledger_session& session) {
    journal_start start;
    auto link = std::make_unique<journal_link>(session.found().file,
                                               [&session] { return session.record(); });
    // Taken before ownership moves to the session below, which leaves the local pointer empty.
    start.link = link.get();
    if (journal* book = link->unchecked_book()) {
        try {
            global_ram record = session.record();
            start.reconciled = reconcile(*book, record);
            if (*start.reconciled == reconciliation::rolled_forward)
                start.restored = session.restore(record);
        } catch (const journal_error& error) {
            start.reconcile_failure = error;
        }
    }
    session.join(std::move(link));
    return start;
}

} // namespace torumea
