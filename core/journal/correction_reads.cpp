#include "core/journal/correction_reads.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

namespace torumea {

std::vector<journal_row> correction_rows(const journal& book, std::int64_t target,
                                         const std::optional<journal_row>& corrected) {
    std::vector<journal_row> rows = book.rows_taking_back();
    // A correction's new posting stands in the place of the row its reversal took back, and
    // that row may be one too: the rows from the first of them on hold every later one.
    std::unordered_map<std::int64_t, const journal_row*> by_seq;
    for (const journal_row& row : rows) by_seq.emplace(row.seq, &row);
    std::int64_t from = target;
    std::int64_t at = target;
    for (std::size_t hops = 0; hops <= rows.size(); ++hops) {
        const auto posting = by_seq.find(at);
        if (posting == by_seq.end() || posting->second->step == 0) break;
        const auto reversal = by_seq.find(posting->second->step);
        if (reversal == by_seq.end() || !reverses_a_row(reversal->second->kind)) break;
        at = reversal->second->reverses;
        from = std::min(from, at);
    }
    std::vector<journal_row> later = book.rows_from(from);
    std::vector<std::string> codes;
    for (const journal_row& row : later)
        if (row.seq == target && !row.code.empty()) codes.push_back(row.code);
    if (corrected && !corrected->code.empty()) codes.push_back(corrected->code);
    std::vector<journal_row> of_codes = book.rows_of_codes(codes);
    for (std::vector<journal_row>* more : {&later, &of_codes})
        for (journal_row& row : *more) rows.push_back(std::move(row));
    std::stable_sort(rows.begin(), rows.end(),
                     [](const journal_row& a, const journal_row& b) { return a.seq < b.seq; });
    rows.erase(
        std::unique(rows.begin(), rows.end(),
                    [](const journal_row& a, const journal_row& b) { return a.seq == b.seq; }),
        rows.end());
    return rows;
}

} // namespace torumea
