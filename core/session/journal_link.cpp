#include "core/session/journal_link.h"

#include "core/journal/journal_file.h"
#include "core/journal/journal_owner.h"
#include "core/ledger/kept_copy.h"
#include "core/ledger/ledger_paths.h"
#include "core/platform/file_system.h"

#include <chrono>
#include <utility>

namespace torumea {

namespace fs = std::filesystem;

namespace {

// Room a posting needs beside the ledger: the journal's pages and the ledger's new file. Less
// than this is a full disk, refused before either file is touched.
constexpr unsigned long long room_needed = 256 * 1024;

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
        global_ram record = record_();
        reconcile(*fresh.book, record);
    } catch (const file_error& error) {
        fresh.keep_failed = error;
        fresh.failure = journal_error(journal_fault::damaged, error.what());
    } catch (const journal_error& error) {
        fresh.failure = error;
    }
    if (fresh.failure) fresh.book.reset();
    opened_ = std::move(fresh);
}

std::optional<file_error> journal_link::commit(const journal_row& what) {
    return write([&](journal& book) {
        journal_row row = what;
        book.append(row);
    });
}

std::optional<file_error> journal_link::commit_step(const std::vector<journal_row>& rows) {
    return write([&](journal& book) {
        std::vector<journal_row> step = rows;
        book.append_step(step);
    });
}

std::optional<file_error> journal_link::write(const std::function<void(journal&)>& write) {
    settle();
    if (!opened_.book)
        return file_error(file_step::write_journal, file_, make_error_code(opened_.failure->fault));
    if (const std::optional<std::error_code> refused =
            folder_refusal(file_.parent_path(), room_needed))
        return file_error(file_step::write_journal, file_, *refused);
    if (!opened_.book->in_place()) {
        // Removed or replaced under the run (a copy, an export over it): the open journal holds
        // the history, so it goes back in place, and what took its place is kept.
        try {
            fs::path kept;
            const name_status found = status_of_name(file_);
            if (found.kind == name_status::kind::regular || found.kind == name_status::kind::other)
                kept = move_aside(file_, changed_suffix);
            opened_.book->copy_to(file_, ledger_file_);
            put_back_ = kept;
        } catch (const file_error& error) {
            return error;
        } catch (const journal_error& error) {
            return file_error(file_step::write_journal, file_, make_error_code(error.fault));
        }
        try {
            opened_.book->reopen();
        } catch (const journal_error& error) {
            opened_.book.reset(); // closed, and what is in place cannot be opened
            opened_.failure = error;
            return file_error(file_step::write_journal, file_, make_error_code(error.fault));
        }
    }
    try {
        if (unreconciled_) {
            // The ledger as the run found it and has shown it since: kept first, never rolled
            // forward under a window that worked from it.
            keep_as_found(*opened_.book, record_());
            unreconciled_ = false;
        }
        write(*opened_.book);
    } catch (const journal_error& error) {
        return file_error(file_step::write_journal, file_, make_error_code(error.fault));
    }
    return std::nullopt;
}

fs::path journal_link::set_aside_as_foreign() {
    check_.reset();
    check_due_ = false;
    opened_.book.reset(); // closed before it is moved, and never used again
    opened_ = opened_journal{};
    fs::path kept;
    try {
        kept = move_journal_aside(file_, foreign_suffix);
        opened_.book.emplace(file_, ledger_file_);
    } catch (const file_error& error) {
        opened_.keep_failed = error;
        opened_.failure = journal_error(journal_fault::other, error.what());
    } catch (const journal_error& error) {
        opened_.failure = error;
    }
    return kept;
}

namespace {

// A copy at most this often, unless the journal is small: a large one takes a moment to copy.
constexpr auto copy_interval = std::chrono::minutes(10);
constexpr std::uintmax_t small_journal = 4 * 1024 * 1024;

bool copy_due(const fs::path& file, const fs::path& copy) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    if (!error && size <= small_journal) return true;
    const fs::file_time_type copied = fs::last_write_time(copy, error);
    return error || fs::file_time_type::clock::now() - copied >= copy_interval;
}

// The copy written whole under a temporary name, flushed, then renamed over the last one.
void keep_copy_of(const journal& book, const fs::path& copy, const fs::path& ledger_file) {
    const fs::path temporary = beside(copy, temporary_suffix);
    std::error_code ignored;
    fs::remove(temporary, ignored);
    book.copy_to(temporary, ledger_file);
    if (!rename_flushed(temporary, copy)) fs::remove(temporary, ignored);
}

} // namespace

void journal_link::saved_at_close(const std::string& ledger_text) {
    journal* open = opened_.book ? &*opened_.book : nullptr;
    if (!open || unreconciled_) return;
    try {
        const std::vector<journal_row> last = open->last_rows(1);
        if (last.empty() || last.front().ledger_text != ledger_text) return;
        const bool changed = open->saved_at_close() != last.front().seq;
        open->set_saved_at_close(last.front().seq);
        // The file alone is then the whole journal, for a backup that copies only it.
        open->checkpoint();
        const fs::path copy = journal_copy_path(ledger_file_);
        if (changed || !fs::exists(copy)) {
            if (copy_due(file_, copy)) keep_copy_of(*open, copy, ledger_file_);
        }
    } catch (const journal_error&) {
        // Unknown at the next start, which then takes the ledger as a save of this program.
    }
}

journal_start join_journal(ledger_session& session) {
    journal_start start;
    auto link = std::make_unique<journal_link>(session.found().file,
                                               [&session] { return session.record(); });
    start.link = link.get();
    if (journal* book = link->unchecked_book()) {
        try {
            global_ram record = session.record();
            const file_read_result& found = session.found();
            const bool whole =
                found.state == file_read_result::outcome::loaded && found.damaged.empty();
            // A ledger missing or damaged says nothing of whose the journal is.
            const bool unknown = !whole;
            if (claim_journal(*book, found.file, ledger_text(record), unknown) ==
                journal_owner::foreign) {
                start.foreign_kept = link->set_aside_as_foreign();
                book = link->unchecked_book();
                if (book) claim_journal(*book, found.file, ledger_text(record), unknown);
            }
            if (book) {
                start.reconciled = reconcile(*book, record, whole);
                if (*start.reconciled == reconciliation::rolled_forward ||
                    *start.reconciled == reconciliation::restored)
                    start.restored = session.restore(record);
            }
        } catch (const journal_error& error) {
            start.reconcile_failure = error;
            link->hold_against_ledger_first();
        }
    }
    session.join(std::move(link));
    return start;
}

} // namespace torumea
