/*
 * Holds one ledger's record in memory and carries a posting through journal, record and file in
 * that order. The constructor resolves the path, takes the lock and reads the ledger; after that
 * usable() gates postings and saves. post and post_step return with the record untouched when the
 * journal refuses, and otherwise end in save(), whose flags decide what is reported and what
 * exit_status gives.
 */
#include "core/session/ledger_session.h"

#include "core/ledger/ledger_store.h"
#include "core/platform/small_file.h"

namespace torumea {

ledger_session::ledger_session(std::filesystem::path ledger)
    : ledger_(std::move(ledger)), named_(with_folder_resolved(ledger_)),
      file_(file_behind_links(named_)), lock_(file_), store_(std::make_unique<ledger_store>()) {
    // Read by its name, so that a link to anything but a ledger is moved aside, not read.
    if (!locked_out())
        *store_ = open_ledger(record_, named_, found_);
    else
        record_ = default_ram(); // never read: another program has it
}

// Defined here, where ledger_store is a complete type: the header only declares it, and unique_ptr
// needs the whole type to delete it.
ledger_session::~ledger_session() = default;

bool ledger_session::locked_out() const {
    return lock_.state() != ledger_lock::outcome::held &&
           lock_.state() != ledger_lock::outcome::read_only_folder;
}

bool ledger_session::usable() const {
    return !locked_out() && !found_.denied;
}

void ledger_session::join(std::unique_ptr<posting_journal> journal) {
    journal_ = std::move(journal);
}

post_result ledger_session::post(const global_ram& after, const journal_row& what) {
    if (!usable())
        return {file_error(file_step::replace_ledger, ledger_,
                           std::make_error_code(std::errc::device_or_resource_busy)),
                {}};
    // complete_row needs the old record, so this runs before record_ is replaced.
    if (journal_) {
        if (std::optional<file_error> refused =
                journal_->commit(complete_row(what, record_, after)))
            return {refused, {}};
    }
    record_ = after;
    return {std::nullopt, save()};
}

post_result ledger_session::post_step(const global_ram& after,
                                      const std::vector<journal_row>& rows) {
    if (!usable() || !journal_)
        return {file_error(file_step::write_journal, ledger_,
                           std::make_error_code(std::errc::device_or_resource_busy)),
                {}};
    if (std::optional<file_error> refused = journal_->commit_step(rows)) return {refused, {}};
    record_ = after;
    return {std::nullopt, save()};
}

save_report ledger_session::restore(const global_ram& record) {
    record_ = record;
    return save();
}

std::optional<save_report> ledger_session::save_new_ledger() {
    if (!usable() || found_.state != file_read_result::outcome::missing) return std::nullopt;
    return save();
}

// When saves fail, fail, succeed and fail, failure_is_news is true, false, unset, then true,
// because a success clears failure_told_. backup_failure_told_ is not cleared, so a failing backup
// is reported once. An unusable session gives an empty report with no failure in it.
save_report ledger_session::save() {
    save_report report;
    if (!usable()) return report;
    try {
        const save_outcome saved = save_ledger(*store_, record_);
        failure_told_ = false;
        lost_changes_ = false;
        report.changed_copy = saved.changed_copy;
        report.unreadable_copy = saved.unreadable_copy;
        if (saved.backup_failure && !backup_failure_told_) {
            backup_failure_told_ = true;
            report.backup_failure = saved.backup_failure;
        }
    } catch (const file_error& error) {
        report.failure = error;
        report.failure_is_news = !failure_told_;
        failure_told_ = true;
        lost_changes_ = true;
    }
    return report;
}

ledger_session::close_report ledger_session::save_at_close() {
    close_report report{save(), false};
    // The journal's mark moves only after a save that succeeded, since reconcile relies on it at
    // the next start.
    if (journal_ && usable() && !report.saved.failure)
        journal_->saved_at_close(ledger_text(record_));
    report.ask_user = report.saved.failure.has_value() && !by_signal_;
    return report;
}

} // namespace torumea
