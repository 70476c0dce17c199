// Holdings worked out from the journal: each security's shares at their average acquisition
// cost, in trade-date order, the buys of a date before its sales.
#pragma once

#include "core/record/account.h"
#include "core/record/journal_row.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace torumea {

enum class holding_fault : std::uint8_t {
    none,
    sold_beyond_held, // a sale of more shares than were held on its date
    uneven_split,     // a fraction in a pool of several general accounts; elsewhere kept whole
    out_of_range,     // a figure beyond 64 bits, or a buy without shares or with a negative cost
};

struct holding {
    std::int64_t account = 0; // the account the shares are held in; 0: none
    std::string code, name;   // name: the latest one the rows used with the code
    std::int64_t shares = 0;
    std::int64_t cost = 0;      // exact between sales
    std::int64_t unit_cost = 0; // cost ÷ shares rounded up
    // The parts of the cost that were commission and consumption tax; the rest was price ×
    // shares. A sale takes them pro rata to the shares sold.
    std::int64_t commission = 0, consumption_tax = 0;
    // A holding whose rows went wrong has every figure above 0: never a wrong average.
    holding_fault fault = holding_fault::none;
    std::int64_t fault_seq = 0; // the row at which it went wrong

    friend bool operator==(const holding&, const holding&) = default;
};

// The holdings the rows leave, by code: every security with shares held and every one whose
// rows went wrong. The rows are the journal's, in seq order; undo and reversal rows and the
// rows they take back do not count, so the rows may be given as they are or after in_effect. Rows
// without a code are trades without a security and hold nothing.
//
// A split keeps ⌊shares × to ÷ from⌋ whole shares; the fraction's cost leaves the holding.
// Order: by trade date (rows without one first); on one date the splits first (a split counts
// from its date on, so that date's trades are in the new shares), then the buys, then the sales,
// each in the order written. Linear in the rows: a security's rows are sorted only when they
// were not written in that order.
//
// Each account's shares are held apart (core/record/account.h) and costed in a pool: an account's
// own for 特定 and NISA accounts, one per security across every `general` account, and one for
// the rows in no account. A `general` account's holding is at its pool's unit cost, with the
// pool's cost and fees pro rata to its shares. A transfer (移管) moves shares between accounts
// keeping their cost, as a sale of the pool takes it; one with a unit price moves them at price
// × shares, their new cost. A pool's rows gone wrong flag each of its accounts' holdings. Accounts
// not among those given are costed each on its own. Holdings are by code, then by account.
std::vector<holding> work_out_holdings(const std::vector<journal_row>& rows,
                                       const std::vector<account>& accounts);
std::vector<holding> work_out_holdings(const std::vector<journal_row>& rows); // no accounts known

// Whether a row is one that holdings read (a buy, a sale, a split or a transfer of a security).
bool counts_in_holdings(const journal_row&);

// The order holdings take one date's rows in, lower first: splits, buys, transfers, then sales
// and every other kind.
int order_on_a_day(journal_kind);

// A kept state of one security's holdings (core/journal/kept_holdings.h): each pool's cost as the
// rows so far left it, with every account's shares in it, and the security's latest name.
struct pool_state {
    std::int64_t key = 0; // pool_keys' key
    std::int64_t shares = 0, cost = 0, commission = 0, consumption_tax = 0;
    std::map<std::int64_t, std::int64_t> shares_of; // by account
    holding_fault fault = holding_fault::none;
    std::int64_t fault_seq = 0;
    // The 取得費 the last split left for its fraction, not yet sold (a sale of 0 shares takes it).
    std::int64_t fraction_cost = 0;

    friend bool operator==(const pool_state&, const pool_state&) = default;
};
struct security_state {
    std::string code, name;
    std::int64_t name_seq = 0; // the row the name was taken from; 0: none
    std::vector<pool_state> pools;

    friend bool operator==(const security_state&, const security_state&) = default;
};

// Holdings carried on from a kept state. `start` is what states_after gave for earlier rows;
// every row counted here must come after all of those in the order above (a later trade date),
// so that the result is what the rows together give. Undo rows among `rows` take back rows
// among them only. By code.
std::vector<security_state> states_after(const std::vector<security_state>& start,
                                         const std::vector<journal_row>& rows,
                                         const std::vector<account>& accounts);
// The same, with the 取得費 of each sale among the rows (as costs_of_sales gives it) put in
// `costs` (sale_costs below).
std::vector<security_state> states_after(const std::vector<security_state>& start,
                                         const std::vector<journal_row>& rows,
                                         const std::vector<account>& accounts,
                                         std::unordered_map<std::int64_t, std::int64_t>& costs);
// The holdings of those states, as work_out_holdings gives them.
std::vector<holding> holdings_of(const std::vector<security_state>&);

// The 取得費 each sale of a security takes from its holding, by the sale's seq: what the year's
// statement counts, however the sale was typed. A sale the rows cannot cost from a holding
// (beyond the shares held, a holding gone wrong before it) is not among them. A sale of 0
// shares is the sale of a split's fraction (端数株式処分代金): it takes the 取得費 the last
// split of the security left for its fraction (split_with_fraction), once.
using sale_costs = std::unordered_map<std::int64_t, std::int64_t>;
sale_costs costs_of_sales(const std::vector<journal_row>& rows,
                          const std::vector<account>& accounts);
sale_costs costs_of_sales(const std::vector<journal_row>& rows);

// The holding of added.code in added.account as it would be with `added` written after the rows:
// a row checked before it is written. Shares 0 and no fault when nothing would be held.
holding holding_with(const std::vector<journal_row>& rows, const std::vector<account>& accounts,
                     const journal_row& added);
holding holding_with(const std::vector<journal_row>& rows, const journal_row& added);

// Which pool an account's shares are costed in: its own, but one for every `general` account.
class pool_keys {
public:
    static constexpr std::int64_t general_pool = -1;
    explicit pool_keys(const std::vector<account>&);
    std::int64_t operator()(std::int64_t account) const;

private:
    std::unordered_set<std::int64_t> general_;
};

// A split checked before it is written: the holding it leaves, whether the shares held on its
// date leave a fraction, and that fraction's 取得費.
struct split_check {
    holding after;
    bool fraction = false;
    std::int64_t fraction_cost = 0;
};
split_check check_split(const std::vector<journal_row>& rows, const journal_row& split);

} // namespace torumea
