// The rows a correction's plan (core/trades/correction.h) reads, from the journal narrowly: what
// says which rows are in effect, the rows from the corrected posting's place on, whose balances
// move, and the rows of its securities, whose holdings it must leave sound.
#pragma once

#include "core/journal/journal.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace torumea {

// Rows for work_out_correction(rows, now, target, corrected), in seq order, each once: its
// plan from them is the plan from every row. Throws journal_error.
std::vector<journal_row> correction_rows(const journal& book, std::int64_t target,
                                         const std::optional<journal_row>& corrected);

} // namespace torumea
