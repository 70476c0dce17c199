// The texts of the journal: the band's captions, the kinds of rows, the history's columns, the
// undo item, and what the windows say when the journal cannot be used.
#pragma once

#include "core/journal/journal.h"
#include "core/market/trade_date.h"
#include "core/trades/correction.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace torumea {

namespace band_captions {
QString code();             // コード (the security code)
QString name();             // 銘柄名
QString trade_date();       // 約定日
QString settle_date();      // 受渡日
QString cash_date();        // 入出金日, the deposit window's date
QString cash_settle_date(); // 決済日, the deposit window's settlement
QString holding();          // 保有銘柄
// Beside the code of a security that trades on the TOPIX500 constituents' steps, and its tip.
QString finer_steps();
QString finer_steps_tip();
} // namespace band_captions

QString bad_code_text();

// A date as the band shows it ("2026/12/28"), and its format for a date box.
QString date_format();
QString date_text(std::chrono::year_month_day);
// Why a trade date typed in the band cannot be posted, two short lines for the note below it.
QString date_refusal_text(const date_check&);

// 入金, 買い, 取り消し, …
QString kind_text(journal_kind);

// An amount with separators as every window shows it, in 64 bits.
QString wide_amount_text(std::int64_t);

// The undo menu item: "取り消し(&U)" alone when there is nothing to undo, else with what it
// would undo ("取り消し(&U): 買い 1,000株 @1,500円 7203 トヨタ自動車").
QString undo_item_text(const journal_row* target);
// The same for a whole step: a correction ("取り消し(&U): 訂正: 買い …"), a deletion, an import
// ("取り込み 25件"); null: nothing to undo.
QString undo_item_text(const undo_step*);
// The redo menu item: "やり直し(&R)" alone, or with the step it would put back.
QString redo_item_text(const redo_step*);
// 訂正 and 削除, as the history and the menu say them.
QString correction_caption();
// The kind of an undo row that takes back an undo: やり直し.
QString redo_kind_text();
QString deletion_caption();

// The journal cannot be used this run: every posting is refused.
QString journal_unusable_text(const std::filesystem::path& file, const journal_error&);
// The history could not be read (further): it shows what was read.
QString history_read_failed_text(const journal_error&);
// SQLite's files beside the journal that it could not use, set aside.
QString side_files_kept_text(const std::vector<std::filesystem::path>& kept);
// The journal found removed or replaced at a posting, written back; kept: what had replaced it.
QString journal_put_back_text(const std::filesystem::path& kept);
// A journal of another ledger kept aside and a new one begun.
QString foreign_journal_text(const std::filesystem::path& kept);
// A damaged journal kept aside and a new one begun.
QString journal_kept_aside_text(const std::filesystem::path& kept);
// The last posting's ledger save had been lost and was written again from the journal.
QString rolled_forward_text();
// A missing or damaged ledger written again from the journal's last row.
QString restored_from_journal_text();
// A ledger changed outside the program, kept as it was found.
QString outside_change_text();
// The CSV file could not be written.
QString csv_failed_text(const QString& path, const QString& reason);
// An undo that could not be done.
QString undo_failed_text(const QString& reason);
// A redo that could not be done.
QString redo_failed_text(const QString& reason);
// The question before a posting is deleted, naming it.
QString delete_question_text(const journal_row&);
// Why a correction or deletion was refused: nothing was written.
QString correction_refused_text(const correction_result&);
// The journal's fault in words, with SQLite's diagnostic after it.
QString journal_error_text(const journal_error&);
// A security's table of price steps that could not be kept: it holds for the open window only.
QString steps_not_kept_text(const journal_error&);

} // namespace torumea
