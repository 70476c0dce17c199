#include "core/tax/holdings.h"

#include "core/numbers/numbers.h"
#include "core/tax/cost_basis.h"

#include <algorithm>
#include <limits>
#include <map>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace torumea {

namespace {

enum class step : std::uint8_t { split, buy, transfer, sell }; // their order on one date

// What a row does to its security, copied out of the row in the one pass over the journal, so
// that working out a security never goes back to the rows scattered through memory.
struct placed_row {
    std::int64_t day;
    std::int64_t seq, in_step;
    std::int64_t shares; // split: to
    std::int64_t amount; // split: from
    std::int64_t commission, consumption_tax;
    std::int64_t account, to_account; // a transfer: amount is price × shares, 0 keeping the cost
    const std::string* name;          // null when the row has none
    std::uint32_t security;           // its place among the securities
    step kind;
};

bool before(const placed_row& a, const placed_row& b) {
    return a.day != b.day ? a.day < b.day : a.kind < b.kind;
}

std::optional<step> step_of_kind(journal_kind kind) {
    switch (kind) {
    case journal_kind::split:
        return step::split;
    case journal_kind::buy:
        return step::buy;
    case journal_kind::sell:
        return step::sell;
    case journal_kind::transfer:
        return step::transfer;
    default:
        return std::nullopt;
    }
}

std::optional<step> step_of(const journal_row& row) {
    if (row.code.empty()) return std::nullopt; // a trade without a security
    return step_of_kind(row.kind);
}

placed_row place(const journal_row& row, step kind, std::uint32_t security) {
    const std::int64_t day = row.trade_date
                                 ? std::chrono::sys_days{*row.trade_date}.time_since_epoch().count()
                                 : std::numeric_limits<std::int64_t>::min();
    const std::string* name = row.name.empty() ? nullptr : &row.name;
    if (kind == step::split)
        return {day, row.seq, step_id(row), row.split_to, row.split_from, 0, 0, 0,
                0,   name,    security,     kind};
    // A transfer at a price (an old NISA's end) takes price × shares as the cost; else it keeps
    // the cost it moves.
    const std::int64_t amount = kind == step::transfer && row.unit_price <= 0 ? 0 : row.amount;
    return {day,
            row.seq,
            step_id(row),
            row.shares,
            amount,
            row.commission,
            row.consumption_tax,
            row.account,
            row.to_account,
            name,
            security,
            kind};
}

std::int64_t buy_cost(const placed_row& row) {
    std::int64_t sum = 0;
    for (const std::int64_t part : {row.amount, row.commission, row.consumption_tax}) {
        if (part < 0) throw calc_error("buy cost");
        sum = wide_add(sum, part);
    }
    return sum;
}

// What a transfer moves from one pool to another.
struct moved {
    std::int64_t shares, cost, commission, consumption_tax;
};

// One security's cost with the parts of it that were fees.
class position {
public:
    position() = default;
    explicit position(const pool_state& kept)
        : basis_(cost_basis::resumed(kept.shares, kept.cost)), commission_(kept.commission),
          consumption_tax_(kept.consumption_tax), fraction_cost_(kept.fraction_cost) {}
    void keep(pool_state& out) const {
        out.shares = basis_.shares();
        out.cost = basis_.cost();
        out.commission = commission_;
        out.consumption_tax = consumption_tax_;
        out.fraction_cost = fraction_cost_;
    }

    // The fault the row would cause, or none when it was applied; a sale's 取得費 goes to
    // costs when given.
    holding_fault apply(const placed_row& row, sale_costs* costs) {
        try {
            switch (row.kind) {
            case step::buy:
                basis_.buy(row.shares, buy_cost(row));
                commission_ += row.commission;
                consumption_tax_ += row.consumption_tax;
                break;
            case step::sell: {
                if (row.shares == 0) {
                    // The fraction of a split sold for cash takes the 取得費 the split left.
                    if (costs) (*costs)[row.seq] = fraction_cost_;
                    fraction_cost_ = 0;
                    break;
                }
                if (row.shares > basis_.shares()) return holding_fault::sold_beyond_held;
                const std::int64_t held = basis_.shares();
                const std::int64_t taken = basis_.sell(row.shares);
                if (costs) (*costs)[row.seq] = taken;
                // Rounded down: the rounding stays in the price part.
                commission_ = pro_rata(commission_, basis_.shares(), held);
                consumption_tax_ = pro_rata(consumption_tax_, basis_.shares(), held);
                break;
            }
            case step::transfer: // moved between pools by the pools themselves
                break;
            case step::split: {
                // Whole shares are kept; the fraction's cost waits for its sale.
                const std::int64_t before = basis_.cost();
                fraction_cost_ = basis_.split_with_fraction(row.shares, row.amount);
                commission_ = pro_rata(commission_, basis_.cost(), before);
                consumption_tax_ = pro_rata(consumption_tax_, basis_.cost(), before);
                break;
            }
            }
        } catch (const calc_error&) {
            return holding_fault::out_of_range;
        }
        return holding_fault::none;
    }

    // Shares moved to another pool keep their cost: the unit cost times the shares, as a sale
    // takes it, with their part of the fees. Throws calc_error beyond the shares held.
    moved take(std::int64_t shares) {
        const std::int64_t held = basis_.shares();
        moved out{shares, basis_.sell(shares), 0, 0};
        const std::int64_t commission = pro_rata(commission_, basis_.shares(), held);
        const std::int64_t consumption_tax = pro_rata(consumption_tax_, basis_.shares(), held);
        out.commission = commission_ - commission;
        out.consumption_tax = consumption_tax_ - consumption_tax;
        commission_ = commission;
        consumption_tax_ = consumption_tax;
        return out;
    }
    void put(const moved& in) {
        basis_.buy(in.shares, in.cost);
        commission_ += in.commission;
        consumption_tax_ += in.consumption_tax;
    }

    std::int64_t shares() const { return basis_.shares(); }
    std::int64_t unit_cost() const { return basis_.unit_cost(); }
    void fill_whole(holding& out) const {
        out.cost = basis_.cost();
        out.commission = commission_;
        out.consumption_tax = consumption_tax_;
    }

private:
    cost_basis basis_;
    std::int64_t commission_ = 0, consumption_tax_ = 0; // never more than the cost
    std::int64_t fraction_cost_ = 0; // the 取得費 of the last split's fraction, not yet sold
};

// Each code's place among the securities. Codes are a few ASCII characters, so most are looked
// up as one 64-bit number rather than as a string.
class security_index {
public:
    // The code's place, or `next` (and it takes that place) when it is new.
    std::uint32_t operator()(std::string_view code, std::uint32_t next) {
        if (code.size() < sizeof(std::uint64_t)) {
            std::uint64_t packed = code.size();
            for (const char c : code) packed = packed << 8 | static_cast<unsigned char>(c);
            return short_codes_.try_emplace(packed, next).first->second;
        }
        return long_codes_.try_emplace(code, next).first->second;
    }

private:
    std::unordered_map<std::uint64_t, std::uint32_t> short_codes_;
    std::unordered_map<std::string_view, std::uint32_t> long_codes_;
};

// A journal of many rows is far larger than the caches, and reading it is most of the work:
// asking for the rows a little ahead halves the time.
constexpr std::size_t rows_ahead = 8;

void fetch_early(const journal_row& row) {
    constexpr std::size_t cache_line = 64;
    const char* bytes = reinterpret_cast<const char*>(&row);
    for (std::size_t at = 0; at < sizeof row; at += cache_line) __builtin_prefetch(bytes + at);
}

// The shares of one security costed together: one account's, or every `general` account's,
// each account's shares kept apart.
struct pool {
    position held;
    std::map<std::int64_t, std::int64_t> shares_of; // by account
    holding_fault fault = holding_fault::none;
    std::int64_t fault_seq = 0;

    pool() = default;
    explicit pool(const pool_state& kept)
        : held(kept), shares_of(kept.shares_of), fault(kept.fault), fault_seq(kept.fault_seq) {}
    pool_state kept(std::int64_t key) const {
        pool_state out;
        out.key = key;
        held.keep(out);
        out.shares_of = shares_of;
        out.fault = fault;
        out.fault_seq = fault_seq;
        return out;
    }

    bool failed() const { return fault != holding_fault::none; }
    void fail(holding_fault why, std::int64_t seq, std::int64_t account) {
        fault = why;
        fault_seq = seq;
        shares_of.try_emplace(account, 0);
    }
};

// A split of every pool's shares, whole shares kept. A pool of several accounts (the general
// ones) cannot keep one fraction for each, so a fraction there is refused.
void split_pool(pool& p, const placed_row& row) {
    if (p.shares_of.size() > 1)
        for (auto& [account, shares] : p.shares_of)
            if (row.shares > 0 && row.amount > 0 &&
                number_detail::wide_int{shares} * row.shares % row.amount != 0)
                return p.fail(holding_fault::uneven_split, row.seq, account);
    if (const holding_fault fault = p.held.apply(row, nullptr); fault != holding_fault::none)
        return p.fail(fault, row.seq, p.shares_of.empty() ? 0 : p.shares_of.begin()->first);
    for (auto& [account, shares] : p.shares_of) shares = shares * row.shares / row.amount;
}

void move_shares(pool& from, pool& to, const placed_row& row) {
    if (from.failed()) { // the cost moved is not known
        if (&from != &to && !to.failed()) to.fail(from.fault, row.seq, row.to_account);
        return;
    }
    if (row.shares <= 0) return from.fail(holding_fault::out_of_range, row.seq, row.account);
    std::int64_t& held = from.shares_of[row.account];
    if (row.shares > held) return from.fail(holding_fault::sold_beyond_held, row.seq, row.account);
    if (&from != &to) {
        try {
            moved out = from.held.take(row.shares);
            if (row.amount > 0) out = {row.shares, row.amount, 0, 0}; // at the day's price
            if (!to.failed()) to.held.put(out);
        } catch (const calc_error&) {
            return from.fail(holding_fault::out_of_range, row.seq, row.account);
        }
    }
    held -= row.shares;
    if (!to.failed()) to.shares_of[row.to_account] += row.shares;
}

void apply(std::map<std::int64_t, pool>& pools, const pool_keys& keys, const placed_row& row,
           sale_costs* costs) {
    if (row.kind == step::split) {
        if (pools.empty()) pools[keys(row.account)]; // a split before anything held is checked too
        for (auto& [key, p] : pools)
            if (!p.failed()) split_pool(p, row);
        return;
    }
    pool& p = pools[keys(row.account)];
    if (row.kind == step::transfer) return move_shares(p, pools[keys(row.to_account)], row);
    if (p.failed()) return;
    std::int64_t& held = p.shares_of[row.account];
    if (row.kind == step::sell && row.shares > held)
        return p.fail(holding_fault::sold_beyond_held, row.seq, row.account);
    if (const holding_fault fault = p.held.apply(row, costs); fault != holding_fault::none)
        return p.fail(fault, row.seq, row.account);
    held += row.kind == step::buy ? row.shares : -row.shares;
}

// A pool's holdings, one an account: a pool of several accounts at its unit cost, its cost and
// fees pro rata to each account's shares, the last account taking what is left.
void holdings_of_pool(const pool& p, const holding& named, std::vector<holding>& out) {
    if (p.failed()) {
        for (const auto& [account, shares] : p.shares_of) {
            holding h = named;
            h.account = account;
            h.fault = p.fault;
            h.fault_seq = p.fault_seq;
            out.push_back(std::move(h));
        }
        return;
    }
    holding left = named;
    p.held.fill_whole(left);
    std::int64_t shares_left = p.held.shares();
    for (const auto& [account, shares] : p.shares_of) {
        if (shares <= 0) continue;
        holding h = named;
        h.account = account;
        h.shares = shares;
        h.unit_cost = p.held.unit_cost();
        if (shares == shares_left) {
            h.cost = left.cost;
            h.commission = left.commission;
            h.consumption_tax = left.consumption_tax;
        } else {
            h.cost = pro_rata(left.cost, shares, shares_left);
            h.commission = pro_rata(left.commission, shares, shares_left);
            h.consumption_tax = pro_rata(left.consumption_tax, shares, shares_left);
            left.cost -= h.cost;
            left.commission -= h.commission;
            left.consumption_tax -= h.consumption_tax;
        }
        shares_left -= shares;
        out.push_back(std::move(h));
    }
}

// One security's rows, in the order written; rows undone or reversed are still among them. From
// the kept state `start` when there is one; its holdings go to `out`, or its state to `states`.
void work_out(std::string_view code, std::span<placed_row> placed, const effect_filter& effect,
              const pool_keys& keys, sale_costs* costs, const security_state* start,
              std::vector<holding>* out, std::vector<security_state>* states) {
    if (!effect.nothing_taken_back()) {
        const auto kept = std::remove_if(placed.begin(), placed.end(), [&](const placed_row& row) {
            return !effect.counts(journal_kind::buy, row.seq, row.in_step);
        });
        placed = placed.first(static_cast<std::size_t>(kept - placed.begin()));
    }
    security_state state;
    state.code = code;
    if (start) {
        state.name = start->name;
        state.name_seq = start->name_seq;
    }
    // The name of the newest row written that has one.
    for (const placed_row& row : placed)
        if (row.name != nullptr && row.seq >= state.name_seq) {
            state.name = *row.name;
            state.name_seq = row.seq;
        }
    if (!std::is_sorted(placed.begin(), placed.end(), before))
        std::stable_sort(placed.begin(), placed.end(), before);
    std::map<std::int64_t, pool> pools; // by pool key
    if (start)
        for (const pool_state& kept : start->pools) pools.emplace(kept.key, pool(kept));
    for (const placed_row& row : placed) apply(pools, keys, row, costs);
    if (states) {
        for (const auto& [key, p] : pools) state.pools.push_back(p.kept(key));
        states->push_back(std::move(state));
        return;
    }
    holding named;
    named.code = code;
    named.name = state.name;
    for (const auto& [key, p] : pools) holdings_of_pool(p, named, *out);
}

void sort_holdings(std::vector<holding>& holdings) {
    std::sort(holdings.begin(), holdings.end(), [](const holding& a, const holding& b) {
        return a.code != b.code ? a.code < b.code : a.account < b.account;
    });
}

// Every security's holdings after the rows, or with `states` their states, from the kept states
// `start`.
std::vector<holding> work_out_all(const std::vector<journal_row>& rows, const pool_keys& keys,
                                  sale_costs* costs, const std::vector<security_state>& start = {},
                                  std::vector<security_state>* states = nullptr) {
    // One pass over the rows, which are large and many: what each trade does is copied out, and
    // the undo and reversal rows are noted, to be left out as in_effect does once all are known.
    effect_filter effect;
    security_index index_of;
    std::vector<std::string_view> codes;
    std::vector<std::size_t> counts;
    std::vector<const security_state*> starts_of;
    for (const security_state& kept : start) {
        const auto next = static_cast<std::uint32_t>(codes.size());
        if (index_of(kept.code, next) != next) continue; // a code twice: the first counts
        codes.push_back(kept.code);
        counts.push_back(0);
        starts_of.push_back(&kept);
    }
    std::vector<placed_row> placed;
    placed.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const journal_row& row = rows[i];
        if (i + rows_ahead < rows.size()) fetch_early(rows[i + rows_ahead]);
        effect.note(row);
        const std::optional<step> kind = step_of(row);
        if (!kind) continue;
        const auto next = static_cast<std::uint32_t>(codes.size());
        const std::uint32_t at = index_of(row.code, next);
        if (at == next) {
            codes.push_back(row.code);
            counts.push_back(0);
            starts_of.push_back(nullptr);
        }
        ++counts[at];
        placed.push_back(place(row, *kind, at));
    }

    // Each security's rows side by side, still in the order written.
    std::vector<std::size_t> starts(codes.size() + 1, 0);
    for (std::size_t i = 0; i < codes.size(); ++i) starts[i + 1] = starts[i] + counts[i];
    std::vector<placed_row> grouped(placed.size());
    std::vector<std::size_t> fill(starts.begin(), starts.end() - 1);
    for (const placed_row& row : placed) grouped[fill[row.security]++] = row;

    effect.settle();
    std::vector<holding> holdings;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::span<placed_row> span(grouped.data() + starts[i], counts[i]);
        work_out(codes[i], span, effect, keys, costs, starts_of[i], &holdings, states);
    }
    if (states)
        std::sort(states->begin(), states->end(),
                  [](const security_state& a, const security_state& b) { return a.code < b.code; });
    sort_holdings(holdings);
    return holdings;
}

} // namespace

int order_on_a_day(journal_kind kind) {
    return static_cast<int>(step_of_kind(kind).value_or(step::sell));
}

pool_keys::pool_keys(const std::vector<account>& accounts) {
    for (const account& a : accounts)
        if (a.kind == account_kind::general) general_.insert(a.id);
}

std::int64_t pool_keys::operator()(std::int64_t account) const {
    return general_.contains(account) ? general_pool : account;
}

std::vector<holding> work_out_holdings(const std::vector<journal_row>& rows,
                                       const std::vector<account>& accounts) {
    return work_out_all(rows, pool_keys(accounts), nullptr);
}

sale_costs costs_of_sales(const std::vector<journal_row>& rows,
                          const std::vector<account>& accounts) {
    sale_costs costs;
    work_out_all(rows, pool_keys(accounts), &costs);
    return costs;
}

holding holding_with(const std::vector<journal_row>& rows, const std::vector<account>& accounts,
                     const journal_row& added) {
    std::vector<journal_row> same_code;
    for (const journal_row& row : rows) {
        // Undo and reversal rows are kept: they may take back one of the security's rows.
        if (row.code == added.code || undoes_a_row(row.kind) || reverses_a_row(row.kind))
            same_code.push_back(row);
    }
    same_code.push_back(added);
    same_code.back().seq = rows.empty() ? 1 : rows.back().seq + 1;
    for (holding& h : work_out_holdings(same_code, accounts))
        if (h.code == added.code && h.account == added.account) return std::move(h);
    holding none;
    none.code = added.code;
    none.name = added.name;
    none.account = added.account;
    return none;
}

std::vector<holding> work_out_holdings(const std::vector<journal_row>& rows) {
    return work_out_holdings(rows, {});
}

bool counts_in_holdings(const journal_row& row) {
    return step_of(row).has_value();
}

std::vector<security_state> states_after(const std::vector<security_state>& start,
                                         const std::vector<journal_row>& rows,
                                         const std::vector<account>& accounts) {
    std::vector<security_state> states;
    work_out_all(rows, pool_keys(accounts), nullptr, start, &states);
    return states;
}

std::vector<security_state> states_after(const std::vector<security_state>& start,
                                         const std::vector<journal_row>& rows,
                                         const std::vector<account>& accounts, sale_costs& costs) {
    std::vector<security_state> states;
    work_out_all(rows, pool_keys(accounts), &costs, start, &states);
    return states;
}

std::vector<holding> holdings_of(const std::vector<security_state>& states) {
    std::vector<holding> holdings;
    for (const security_state& state : states) {
        holding named;
        named.code = state.code;
        named.name = state.name;
        for (const pool_state& kept : state.pools) holdings_of_pool(pool(kept), named, holdings);
    }
    sort_holdings(holdings);
    return holdings;
}

sale_costs costs_of_sales(const std::vector<journal_row>& rows) {
    return costs_of_sales(rows, {});
}

holding holding_with(const std::vector<journal_row>& rows, const journal_row& added) {
    return holding_with(rows, {}, added);
}

split_check check_split(const std::vector<journal_row>& rows, const journal_row& split) {
    split_check check;
    check.after = holding_with(rows, split);
    if (check.after.fault != holding_fault::none || !split.trade_date) return check;
    std::vector<journal_row> same_code;
    for (const journal_row& row : rows)
        if (row.code == split.code || undoes_a_row(row.kind) || reverses_a_row(row.kind))
            same_code.push_back(row);
    std::int64_t seq = rows.empty() ? 1 : rows.back().seq + 1;
    // The shares held before the split's date: its own date's trades are in the new shares.
    std::vector<journal_row> before;
    for (const journal_row& row : same_code)
        if (undoes_a_row(row.kind) || reverses_a_row(row.kind) ||
            (row.trade_date && *row.trade_date < *split.trade_date))
            before.push_back(row);
    std::int64_t held = 0;
    for (const holding& h : work_out_holdings(before))
        if (h.code == split.code) held = h.shares;
    if (split.split_from <= 0 || split.split_to <= 0) return check;
    check.fraction = number_detail::wide_int{held} * split.split_to % split.split_from != 0;
    same_code.push_back(split);
    same_code.back().seq = seq++;
    journal_row sale = split;
    sale.kind = journal_kind::sell;
    sale.shares = 0;
    sale.seq = seq;
    same_code.push_back(sale);
    const sale_costs costs = costs_of_sales(same_code);
    if (const auto found = costs.find(seq); found != costs.end())
        check.fraction_cost = found->second;
    return check;
}

} // namespace torumea
