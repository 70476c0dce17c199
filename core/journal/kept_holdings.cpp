#include "core/journal/kept_holdings.h"

#include <charconv>

namespace torumea {

namespace {

// Kinds whose effect on holdings the kept state was made for; a kind added later makes the
// state again until it is reviewed here.
constexpr bool kind_reviewed(journal_kind kind) {
    return static_cast<int>(kind) <= static_cast<int>(journal_kind::split) ||
           kind == journal_kind::transfer || kind == journal_kind::dividend; // moves cash only
}

// The number at the front of text, and text after it and one separator.
std::optional<std::int64_t> take_number(std::string_view& text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

bool take(std::string_view& text, char separator) {
    if (text.empty() || text.front() != separator) return false;
    text.remove_prefix(1);
    return true;
}

// Whether a row counted in holdings lies behind the cut.
bool behind_cut(const kept_holdings& kept, const journal_row& row) {
    return counts_in_holdings(row) &&
           (!row.trade_date || day_number_of(*row.trade_date) < kept.cut);
}

} // namespace

day_number day_number_of(std::chrono::year_month_day date) {
    return std::chrono::sys_days{date}.time_since_epoch().count();
}

bool still_holds(const kept_holdings& kept, const journal_row& row,
                 const std::optional<journal_row>& undone) {
    if (!kind_reviewed(row.kind)) return false;
    if (behind_cut(kept, row)) return false;
    // An undo names the first row of the step it takes back (a step's rows are written in
    // trade-date order, so that row is its earliest); a redo names an undo, and puts back a step
    // whose rows the state may have been made without: made again.
    if (undoes_a_row(row.kind) && undone)
        return kind_reviewed(undone->kind) && !undoes_a_row(undone->kind) &&
               !behind_cut(kept, *undone);
    return true;
}

day_number cut_for(day_number newest) {
    return newest - kept_holdings_lag;
}

bool is_stale(const kept_holdings& kept, day_number newest) {
    return kept.cut < newest - 2 * kept_holdings_lag;
}

std::string pools_text(const std::vector<pool_state>& pools) {
    std::string text;
    for (const pool_state& p : pools) {
        if (!text.empty()) text += ';';
        for (const std::int64_t value : {p.key, p.shares, p.cost, p.commission, p.consumption_tax,
                                         static_cast<std::int64_t>(p.fault), p.fault_seq})
            text += std::to_string(value) + ',';
        // A split's fraction not yet sold, when there is one: the kept years cost its sale.
        if (p.fraction_cost != 0) text += std::to_string(p.fraction_cost) + ',';
        text.back() = ':';
        bool first = true;
        for (const auto& [account, shares] : p.shares_of) {
            if (!first) text += ',';
            first = false;
            text += std::to_string(account) + '=' + std::to_string(shares);
        }
    }
    return text;
}

std::optional<std::vector<pool_state>> pools_of_text(std::string_view text) {
    std::vector<pool_state> pools;
    while (!text.empty()) {
        if (!pools.empty() && !take(text, ';')) return std::nullopt;
        std::int64_t values[8] = {};
        for (int i = 0; i < 8; ++i) {
            const std::optional<std::int64_t> value = take_number(text);
            if (!value) return std::nullopt;
            values[i] = *value;
            if (i >= 6 && take(text, ':')) break;
            if (i == 7 || !take(text, ',')) return std::nullopt;
        }
        if (values[5] < 0 || values[5] > static_cast<std::int64_t>(holding_fault::out_of_range))
            return std::nullopt;
        pool_state p{values[0],
                     values[1],
                     values[2],
                     values[3],
                     values[4],
                     {},
                     static_cast<holding_fault>(values[5]),
                     values[6],
                     values[7]};
        // A state not of our making (a pool below nothing) is made again.
        if (p.shares < 0 || p.cost < 0 || (p.shares == 0 && p.cost != 0)) return std::nullopt;
        while (!text.empty() && text.front() != ';') {
            if (!p.shares_of.empty() && !take(text, ',')) return std::nullopt;
            const std::optional<std::int64_t> account = take_number(text);
            if (!account || !take(text, '=')) return std::nullopt;
            const std::optional<std::int64_t> shares = take_number(text);
            if (!shares || !p.shares_of.emplace(*account, *shares).second) return std::nullopt;
        }
        pools.push_back(std::move(p));
    }
    return pools;
}

void state_mark::add(std::string_view bytes) {
    for (const char c : bytes) add_byte(static_cast<unsigned char>(c));
    add_byte(0xff); // ends the text: "ab" "c" is not "a" "bc"
}

void state_mark::add(std::int64_t value) {
    for (int shift = 0; shift < 64; shift += 8)
        add_byte(static_cast<unsigned char>(static_cast<std::uint64_t>(value) >> shift));
}

void state_mark::add_byte(unsigned char byte) {
    mark_ ^= byte;
    mark_ *= 1099511628211u;
}

std::int64_t kept_holdings_mark(const kept_holdings& kept) {
    state_mark mark;
    mark.add(kept.cut);
    mark.add(kept.seq);
    for (const security_state& state : kept.securities) {
        mark.add(state.code);
        mark.add(state.name);
        mark.add(state.name_seq);
        mark.add(pools_text(state.pools));
    }
    return mark.mark();
}

std::int64_t pooled_accounts_mark(const std::vector<account>& accounts) {
    state_mark mark;
    for (const account& a : accounts)
        if (a.kind == account_kind::general) mark.add(a.id);
    return mark.mark();
}

} // namespace torumea
