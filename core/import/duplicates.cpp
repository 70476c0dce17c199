/*
 * Matches fills by key, using the journal as a count of copies from which each matching file row
 * takes one.
 */
#include "core/import/duplicates.h"

#include <map>
#include <utility>

namespace torumea {

trade_key key_of(const import_row& row, std::string account) {
    return {std::move(account), row.trade_date.value_or(std::chrono::year_month_day{}),
            row.code,           row.side,
            row.shares,         row.price_sen};
}

std::vector<bool> already_recorded(std::span<const trade_key> journal,
                                   std::span<const trade_key> file) {
    std::map<trade_key, std::size_t> in_journal;
    for (const auto& key : journal) ++in_journal[key];
    std::vector<bool> recorded;
    recorded.reserve(file.size());
    for (const auto& key : file) {
        const auto found = in_journal.find(key);
        const bool there = found != in_journal.end() && found->second > 0;
        // With a fill twice in the journal and three times in the file, the count goes 2, 1, 0 and
        // the third row is new.
        if (there) --found->second;
        recorded.push_back(there);
    }
    return recorded;
}

} // namespace torumea
