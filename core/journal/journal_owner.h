// Which ledger a journal belongs to: an identity kept in the journal and beside the ledger
// (k_cash.dat.id), so that a journal copied in from another ledger's folder is never taken for
// this ledger's history.
#pragma once

#include "core/journal/journal.h"

#include <filesystem>
#include <string>

namespace torumea {

enum class journal_owner { ours, foreign };

// Holds the journal's identity against the one beside the ledger. Equal: ours. Different:
// foreign. Where one side has none yet, the journal is ours when it is empty, when the ledger
// was missing or damaged, or when the ledger as found is one of its rows; the side without then
// takes the other's identity (both a new one when neither has any). Throws journal_error; a file
// beside the ledger that cannot be written is left for the next start.
journal_owner claim_journal(journal&, const std::filesystem::path& ledger_file,
                            const std::string& ledger_text_found, bool ledger_unknown);

} // namespace torumea
