/*
 * Works out which journal rows still count: note gathers the undo and reversal rows, settle
 * resolves them, and only then can counts answer.
 */
#include "core/record/journal_row.h"

namespace torumea {

void effect_filter::note(const journal_row& row) {
    if (undoes_a_row(row.kind))
        undos_.push_back({row.seq, step_id(row), row.undoes});
    else if (reverses_a_row(row.kind))
        reversals_.push_back({row.seq, step_id(row), row.reverses});
}

// Needs undos_ in seq order. With row 1 a posting, row 2 undoing step 1 and row 3 undoing step 2,
// row 3 marks step 2, row 2 is then skipped, and row 1 counts.
void effect_filter::settle() {
    undone_steps_.clear();
    reversed_.clear();
    // Newest first: an undo whose own step a later undo (a redo) took back undoes nothing.
    for (auto u = undos_.rbegin(); u != undos_.rend(); ++u)
        if (!undone_steps_.contains(u->step)) undone_steps_.insert(u->target);
    // Undos must be settled first: undoing a correction's step drops its reversal, so the posting
    // it named counts again.
    for (const control& r : reversals_)
        if (!undone_steps_.contains(r.step)) reversed_.insert(r.target);
}

bool effect_filter::counts(journal_kind kind, std::int64_t seq, std::int64_t step) const {
    if (undoes_a_row(kind) || reverses_a_row(kind)) return false;
    return !undone_steps_.contains(step) && !reversed_.contains(seq);
}

std::vector<journal_row> in_effect(const std::vector<journal_row>& rows) {
    effect_filter filter;
    for (const journal_row& row : rows) filter.note(row);
    filter.settle();
    std::vector<journal_row> kept;
    kept.reserve(rows.size());
    for (const journal_row& row : rows)
        if (filter.counts(row)) kept.push_back(row);
    return kept;
}

std::vector<journal_row> in_effect(std::vector<journal_row>&& rows) {
    effect_filter filter;
    for (const journal_row& row : rows) filter.note(row);
    filter.settle();
    // The filter holds copied numbers, not references, so rows can be erased while it is asked.
    std::erase_if(rows, [&](const journal_row& row) { return !filter.counts(row); });
    return std::move(rows);
}

} // namespace torumea
