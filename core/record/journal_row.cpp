#include "core/record/journal_row.h"

#include <unordered_set>

namespace torumea {

std::vector<journal_row> in_effect(const std::vector<journal_row>& rows) {
    std::unordered_set<std::int64_t> undone;
    for (const journal_row& row : rows)
        if (undoes_a_row(row.kind)) undone.insert(row.undoes);
    std::vector<journal_row> kept;
    kept.reserve(rows.size());
    for (const journal_row& row : rows)
        if (!undoes_a_row(row.kind) && !undone.contains(row.seq)) kept.push_back(row);
    return kept;
}

std::vector<journal_row> in_effect(std::vector<journal_row>&& rows) {
    std::unordered_set<std::int64_t> undone;
    for (const journal_row& row : rows)
        if (undoes_a_row(row.kind)) undone.insert(row.undoes);
    std::erase_if(rows, [&](const journal_row& row) {
        return undoes_a_row(row.kind) || undone.contains(row.seq);
    });
    return std::move(rows);
}

} // namespace torumea
