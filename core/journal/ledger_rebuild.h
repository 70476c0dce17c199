// A row's ledger text kept short: most postings change only what their row's figures say, so
// their text is rebuilt from the text of the row before instead of being kept whole. A text is
// kept rebuilt only when the rebuild gives it byte for byte, checked as the row is written.
#pragma once

#include "core/record/journal_row.h"

#include <optional>
#include <string>

namespace torumea {

// The longest run of rebuilt rows after a whole text: what reading one text costs at most.
inline constexpr int ledger_rebuilt_run_limit = 127;

// The text after row, from the text after the row before and the row's own figures; empty
// when the row's kind is not rebuilt (an opening, an outside change, a settings change, an
// undo, and kinds not reviewed for it) or the text before does not read.
std::optional<std::string> rebuilt_ledger_text(const std::string& before, const journal_row& row);

// Whether row's text may be kept rebuilt after `before`: the rebuild gives it exactly, and its
// newest cash and accumulated tax are the row's own (which newest_row_with_ledger looks for).
bool ledger_rebuilds(const std::string& before, const journal_row& row);

} // namespace torumea
