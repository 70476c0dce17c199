// The texts the program shows in message boxes.
#pragma once

#include "core/ledger/file_rw.h"
#include "core/ledger/settings_texts.h"
#include "core/platform/file_error.h"
#include "core/record/journal_fault.h"

#include <QString>

#include <cstddef>

#include <filesystem>
#include <vector>

namespace torumea {

// Title "バージョン情報"; lines joined with CR LF.
QString version_title();
QString version_text();

QString program_caption();

// Why a settings box was refused, shown beside it.
QString refusal_text(box_refusal);

// A path as the user's desktop names it.
QString path_text(const std::filesystem::path&);

// What failed and why, in the user's language: the step, the file and the system's reason.
QString failure_text(const file_error&);

// The same text on one line, for standard error.
QString one_line(QString text);

// At start-up, when the ledger could not be used; kept_copy is empty when no copy was made,
// copy_pending when the file stays in place until a copy can be made.
QString unreadable_ledger_text(const QString& ledger, const QString& kept_copy,
                               bool copy_pending = false);
// At start-up, when blocks of the ledger were damaged and took their defaults.
QString damaged_ledger_text(const QString& ledger, const std::vector<ledger_block>& damaged,
                            const QString& kept_copy, bool copy_pending = false);
// At start-up, when lines after the layout were not read; kept_at is where the file as found
// is kept.
QString ignored_lines_text(const QString& ledger, std::size_t lines, const QString& kept_at);
// A ledger this user may not read: the program ends and leaves it as it is.
QString ledger_denied_text(const QString& ledger, const QString& reason);

// A save during the run failed; the run goes on and the next change saves again.
QString save_failed_during_run_text(const QString& reason);
// The ledger was saved, but the generation of the run's start could not be kept.
QString backup_failed_text(const QString& reason);
// A version of the ledger written by someone else was kept before the save replaced it.
QString changed_ledger_text(const QString& kept_copy);
// A damaged start that could not be copied at start-up was copied at this save.
QString unreadable_kept_text(const QString& kept_copy);

// A posting the journal could not take: nothing was recorded, the window stays open.
QString posting_refused_text(const QString& reason);

// At close, when saving failed: retry, back to the program, or quit without saving.
QString save_failed_text(const QString& reason);
QString retry_caption();
QString back_caption();
QString quit_caption();
// At the end by a signal, when the last save failed: one line for standard error.
QString save_failed_at_end_text(const QString& reason);

// The system's reason in the user's locale, with its number; the journal's own fault in words.
QString reason_text(const std::error_code&);
// Why the journal could not be used or written.
QString journal_fault_text(journal_fault);

// A second program on the same ledger, which then ends.
QString ledger_in_use_text(const QString& ledger);
// A lock file that cannot be used, so the program ends rather than risk a second one.
QString lock_unusable_text(const QString& lock_file, const QString& reason);

// The year's statement: a box that is not an amount of 0 or more; an export written or not;
// the journal that could not be read or written.
QString statement_bad_box_text();
QString statement_saved_text(const QString& path);
QString statement_save_failed_text(const QString& path, const QString& reason);
QString statement_print_failed_text();
QString statement_journal_failed_text(const QString& reason);
// The statement window's module could not be loaded (a broken installation).
QString statement_module_failed_text(const QString& reason);
// Cash paid in (a fraction sold, a dividend) would take the balance beyond what it holds.
QString cash_in_beyond_range_text();
// The year's figures go beyond what the sums can hold: the year is shown empty.
QString statement_beyond_range_text(int year);

// The first start with a new ledger: the question whether to work at today's rates, and its
// two answers. The rates as the settings windows show them.
QString todays_rates_question_text(const QString& transfer_tax, const QString& consumption_tax);
QString todays_rates_yes_caption();
QString todays_rates_no_caption();

// A buy that leaves the cash balance below zero, asked before it is posted.
QString cash_below_zero_text(const QString& after);
QString post_anyway_caption(); // the other answer is back_caption()

} // namespace torumea
