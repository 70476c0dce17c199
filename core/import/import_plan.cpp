/*
 * Works out what importing a file would do to the journal and the cash balance, without writing
 * anything. Each file row becomes a line with an outcome; the lines that may be taken are then
 * thinned by what the journal already holds and by sales the holdings cannot cover. What remains
 * is tried on a copy of the journal, then run through the balance in date order to fill in cash,
 * cost and profit. A refusal empties the rows to write and restores the balance, but leaves the
 * lines for display.
 */
#include "core/import/import_plan.h"

#include "core/import/duplicates.h"
#include "core/ledger/file_rw.h"
#include "core/market/dividend.h"
#include "core/numbers/numbers.h"
#include "core/tax/holdings.h"

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace torumea {

namespace {

constexpr std::string_view recorded_text = "取り込み済みです（取引履歴にあります）";
constexpr std::string_view unmapped_text = "口座が決まっていません";
constexpr std::string_view dividend_figures_text = "配当金の税引前・税額・受取金額が合いません";
constexpr std::string_view broken_file_text = "読めない行があるため、このファイルは取り込めません";
constexpr std::string_view beyond_held_text =
    "保有していた株数より多く売ることになります（先に買付を取り込むか入力してください）";
constexpr std::string_view journal_sale_text =
    "取り込むと、取引履歴にある売りが保有していた株数より多く売ることになるため、取り込めません";
constexpr std::string_view out_of_range_text = "残高が記録できる範囲を超えるため、取り込めません";

// A dividend's row: paid on the file's date, which also stands for its 権利確定日 (the file
// gives none); the withholding as the file gives it, a total split as the rules would.
std::optional<journal_row> dividend_row_of(const import_row& source, std::int64_t account) {
    // Figures that cannot be worked out and a net that differs from the file's both end as
    // nullopt, which plan_import turns into a broken line, and so into a refusal of the whole
    // file.
    try {
        const dividend_figures figures =
            source.dividend_national && source.dividend_local
                ? dividend_with(source.dividend_gross, *source.dividend_national,
                                *source.dividend_local)
                : dividend_with_total_tax(source.dividend_gross, source.dividend_tax);
        if (figures.net != source.dividend_net) return std::nullopt;
        return dividend_row(source.code, source.name, account, *source.trade_date,
                            *source.trade_date, source.shares, source.price_sen, figures);
    } catch (const calc_error&) {
        return std::nullopt;
    }
}

journal_row row_of(const import_row& source, std::int64_t account) {
    journal_row row;
    // Anything but a sale becomes a buy, so dividends must not come here; plan_import sends them
    // to dividend_row_of.
    row.kind = source.side == import_side::sell ? journal_kind::sell : journal_kind::buy;
    row.account = account;
    row.trade_date = source.trade_date;
    row.settle_date = source.settlement_date;
    row.code = source.code;
    row.name = source.name;
    row.shares = source.shares;
    // 123450 sen becomes 1234 yen. The amount is copied from the trade's value, not multiplied out
    // from this price, so the dropped sen do not change it.
    row.unit_price = source.price_sen / 100; // the ledger's prices are whole yen
    row.amount = source.trade_value;
    row.commission = source.fees; // the broker's, with its consumption tax
    return row;
}

// Only whole yen come back, so a file's row must be turned into a journal_row before its key is
// made; its own sen could differ from those of the recorded row.
std::int64_t price_sen_of(const journal_row& row) {
    return row.unit_price * 100;
}

// A dividend is the same when paid on the same day for the same shares at the same rate.
trade_key key_of_row(const journal_row& row) {
    // The dates are read without a check: a dividend needs its settle_date, a trade its
    // trade_date. A dividend's unit_price goes in unscaled, unlike a trade's, which is harmless
    // because journal and file rows both get their keys here.
    if (row.kind == journal_kind::dividend)
        return {std::to_string(row.account), *row.settle_date, row.code,
                import_side::dividend,       row.shares,       row.unit_price};
    return {std::to_string(row.account),
            *row.trade_date,
            row.code,
            row.kind == journal_kind::sell ? import_side::sell : import_side::buy,
            row.shares,
            price_sen_of(row)};
}

// The balance and its histories hold 32-bit figures. The calc_error is caught in plan_import and
// becomes a refusal, so a large figure is never cut down silently.
std::int32_t narrow(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        throw calc_error("import");
    return static_cast<std::int32_t>(value);
}

__extension__ typedef __int128 wide_int; // shares through splits never overflow

// One row in the timeline of a security's shares.
struct share_event {
    std::int64_t day;
    int order;        // on one day: splits, buys, sales
    std::int64_t seq; // the journal's rows first, then the file's in their order
    // Points into the journal or into plan.lines, so neither may grow or shrink while the events
    // are in use.
    const journal_row* row;
    // Holds an index into plan.lines, not a line number of the CSV, so that a sale left out can be
    // marked directly.
    std::size_t line; // the file's; npos for the journal's
};

// Replays the share movements of the securities in `taken`, journal and file together, and drops
// from `taken` the file's sales that exceed what their account holds at that point. The dropped
// lines stay in plan.lines as skipped, with the reason.
void leave_out_uncovered_sales(import_plan& plan, std::vector<std::size_t>& taken,
                               const std::vector<journal_row>& rows, const effect_filter& effect) {
    std::unordered_set<std::string> codes;
    for (const std::size_t at : taken) codes.insert(plan.lines[at].row.code);
    // A row without a date gets the smallest day and so comes before all dated ones.
    const auto day_of = [](const journal_row& row) {
        return row.trade_date ? std::chrono::sys_days{*row.trade_date}.time_since_epoch().count()
                              : std::numeric_limits<std::int64_t>::min();
    };
    std::vector<share_event> events;
    for (const journal_row& row : rows)
        if ((is_trade(row.kind) || row.kind == journal_kind::split ||
             row.kind == journal_kind::transfer) &&
            codes.contains(row.code) && effect.counts(row))
            events.push_back(
                {day_of(row), order_on_a_day(row.kind), row.seq, &row, std::string::npos});
    // The file's rows are numbered after the journal's last, so on the same day and in the same
    // order class the journal's rows come first.
    const std::int64_t after_journal = rows.empty() ? 1 : rows.back().seq + 1;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const journal_row& row = plan.lines[taken[i]].row;
        if (!is_trade(row.kind)) continue; // a dividend leaves the shares as they are
        events.push_back({day_of(row), order_on_a_day(row.kind),
                          after_journal + static_cast<std::int64_t>(i), &row, taken[i]});
    }
    std::sort(events.begin(), events.end(), [](const share_event& a, const share_event& b) {
        if (a.day != b.day) return a.day < b.day;
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });
    // Each account's shares of each security: an account's sale is covered by its own.
    std::map<std::pair<std::string, std::int64_t>, wide_int> held;
    std::unordered_set<std::size_t> left_out;
    for (const share_event& event : events) {
        const std::string& code = event.row->code;
        // An account not met before starts at 0 shares, so a sale from it with no earlier buy is
        // not covered.
        wide_int& shares = held[{code, event.row->account}];
        switch (event.row->kind) {
        case journal_kind::split:
            // A split changes the count in all accounts holding the code. Multiplying before
            // dividing keeps precision: 5 shares split 2 to 3 give 15 / 2, so 7. A split_from of 0
            // is passed over, as it would divide by zero.
            if (event.row->split_from > 0)
                for (auto& [key, count] : held)
                    if (key.first == code)
                        count = count * event.row->split_to / event.row->split_from;
            break;
        case journal_kind::transfer:
            shares -= event.row->shares;
            held[{code, event.row->to_account}] += event.row->shares;
            break;
        case journal_kind::buy:
            shares += event.row->shares;
            break;
        default:
            // A file's sale that is left out takes no shares: with 100 held, a sale of 150 is
            // dropped and a later one of 100 still goes through. The journal's own sales are
            // subtracted whatever is held, so the count can fall below zero.
            if (event.line != std::string::npos && shares < event.row->shares) {
                left_out.insert(event.line);
                break;
            }
            shares -= event.row->shares;
            break;
        }
    }
    if (left_out.empty()) return;
    for (const std::size_t at : left_out) {
        plan.lines[at].what = import_line::outcome::skipped;
        plan.lines[at].reason = beyond_held_text;
    }
    std::erase_if(taken, [&](std::size_t at) { return left_out.contains(at); });
}

} // namespace

std::string_view broker_of(broker_layout layout) {
    switch (layout) {
    case broker_layout::sbi_trades:
        return "SBI証券";
    case broker_layout::rakuten_trades:
    case broker_layout::rakuten_dividends:
        return "楽天証券";
    case broker_layout::monex_trades:
        return "マネックス証券";
    case broker_layout::smbc_trades:
        return "SMBC日興証券";
    }
    return "";
}

// The kind is part of the key because one text can mean different accounts: a bare NISA mark
// depends on the trade date, 特定 on the withholding. The control character between them keeps a
// mark ending in a digit apart from the number.
std::string mark_key(const import_row& row) {
    return row.account_mark + '\x1f' + std::to_string(static_cast<int>(row.kind));
}

// Gives the first taken row of each key in file order; skipped and broken rows ask for no account.
// The pointers lead into file.rows, so the file must outlive them unchanged.
std::vector<const import_row*> marks_to_map(const broker_file& file) {
    std::vector<const import_row*> marks;
    std::unordered_set<std::string> seen;
    for (const import_row& row : file.rows)
        if (row.taken() && seen.insert(mark_key(row)).second) marks.push_back(&row);
    return marks;
}

// The keys of `accounts` must be made with mark_key, and an account of 0 counts as not chosen. The
// caller's journal and balance are read only; the changes are made on copies.
import_plan plan_import(const broker_file& file, const std::vector<journal_row>& rows,
                        const global_ram& now, const mark_accounts& accounts) {
    import_plan plan;
    plan.after = now;
    plan.lines.reserve(file.rows.size());
    std::vector<std::size_t> candidates; // lines that may be taken
    // Adds exactly one line per file row, in file order. plan.lines keeps its size after this
    // loop, so the later steps can refer to lines by index.
    for (const import_row& source : file.rows) {
        import_line line{import_line::outcome::skipped, {}, {}};
        if (source.broken()) {
            line.what = import_line::outcome::broken;
            line.reason = reason_text(source.reason);
        } else if (!source.taken()) {
            line.reason = reason_text(source.reason);
        } else if (const auto account = accounts.find(mark_key(source));
                   account == accounts.end() || account->second == 0 || !source.trade_date) {
            // Reached when the mark is not in the map, is mapped to 0, or the row has no trade
            // date. The branches below rely on this when they use the account and the date
            // unchecked.
            line.reason = unmapped_text;
        } else if (source.side == import_side::dividend) {
            if (const std::optional<journal_row> row = dividend_row_of(source, account->second)) {
                line.what = import_line::outcome::taken;
                line.row = *row;
                candidates.push_back(plan.lines.size());
            } else {
                line.what = import_line::outcome::broken;
                line.reason = dividend_figures_text;
            }
        } else {
            line.what = import_line::outcome::taken;
            line.row = row_of(source, account->second);
            candidates.push_back(plan.lines.size());
        }
        plan.lines.push_back(std::move(line));
    }
    // The plan's lines are searched too, because a dividend whose figures disagree is broken only
    // there, not in the file's rows. Planning goes on after the refusal so that the other lines
    // still get their outcomes.
    if (file.any_broken() ||
        std::any_of(plan.lines.begin(), plan.lines.end(), [](const import_line& line) {
            return line.what == import_line::outcome::broken;
        }))
        plan.refusal = broken_file_text;

    // Already recorded: the journal's buys and sales in effect, each standing for one row.
    effect_filter effect;
    // All rows are noted and the filter settled before counts is first asked, both here and in
    // leave_out_uncovered_sales.
    for (const journal_row& row : rows) effect.note(row);
    effect.settle();
    std::vector<trade_key> journal_keys, file_keys;
    // Lets through only rows whose date key_of_row will read, and leaves out those with no account
    // or no longer in effect, so a fill that was undone can be imported again.
    for (const journal_row& row : rows)
        if ((is_trade(row.kind) ? row.trade_date.has_value()
                                : row.kind == journal_kind::dividend && row.settle_date) &&
            row.account != 0 && effect.counts(row))
            journal_keys.push_back(key_of_row(row));
    for (const std::size_t at : candidates) file_keys.push_back(key_of_row(plan.lines[at].row));
    const std::vector<bool> recorded = already_recorded(journal_keys, file_keys);
    std::vector<std::size_t> taken;
    // `recorded` runs beside `candidates`, not beside plan.lines, hence the two indexes.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        import_line& line = plan.lines[candidates[i]];
        if (recorded[i]) {
            line.what = import_line::outcome::recorded;
            line.reason = recorded_text;
        } else {
            taken.push_back(candidates[i]);
        }
    }
    // In trade-date order, the buys of a date before its sales, as typed then.
    std::stable_sort(taken.begin(), taken.end(), [&](std::size_t a, std::size_t b) {
        const journal_row &x = plan.lines[a].row, &y = plan.lines[b].row;
        if (*x.trade_date != *y.trade_date) return *x.trade_date < *y.trade_date;
        return x.kind == journal_kind::buy && y.kind == journal_kind::sell;
    });

    // A sale the holding cannot cover (its buys came before the file's period and are not in
    // the journal) is left out with its reason, so the holdings stay sound: the shares of each
    // security followed through the journal's rows in effect and the file's, in date order.
    leave_out_uncovered_sales(plan, taken, rows, effect);
    // A trial journal: the present rows with the taken ones added, numbered on from the last.
    std::vector<journal_row> would_be = rows;
    std::int64_t next = rows.empty() ? 1 : rows.back().seq + 1;
    const std::int64_t first = next;
    for (const std::size_t at : taken) {
        journal_row row = plan.lines[at].row;
        row.seq = next++;
        // The first row added has step 0 and the others carry its number: after a journal ending
        // at 40, row 41 has step 0 and rows 42 and 43 have step 41. This numbering is given to the
        // trial copies, not to plan.lines.
        row.step = row.seq == first ? 0 : first;
        would_be.push_back(std::move(row));
    }
    // Securities already at fault before the import are remembered, so that an old fault does not
    // block a new file; only a code that becomes faulty through the import refuses it.
    std::unordered_set<std::string> faulty_before;
    for (const holding& h : work_out_holdings(rows))
        if (h.fault != holding_fault::none) faulty_before.insert(h.code);
    for (const holding& h : work_out_holdings(would_be))
        if (h.fault != holding_fault::none && !faulty_before.contains(h.code) &&
            plan.refusal.empty())
            plan.refusal = journal_sale_text;
    const sale_costs costs = costs_of_sales(would_be);

    try {
        // Counts through `taken` in the same order as the trial numbering above, because the costs
        // are looked up by those numbers. Changing one loop without the other would give sales the
        // wrong cost.
        std::int64_t seq = first;
        for (const std::size_t at : taken) {
            journal_row& row = plan.lines[at].row;
            // The cash a row moves: a buy of 100000 with fees of 500 takes 100500, a sale of
            // 120000 with the same fees brings 119500, and a dividend brings its profit field.
            const std::int64_t moved = row.kind == journal_kind::dividend ? row.profit
                                       : row.kind == journal_kind::buy
                                           ? -(row.amount + row.commission)
                                           : row.amount - row.commission;
            if (row.kind == journal_kind::sell) {
                const auto cost = costs.find(seq);
                // A sale with no cost worked out counts as costing 0, so its profit is all it
                // brought in.
                row.position_cost = cost != costs.end() ? cost->second : 0;
                row.profit = row.amount - row.commission - row.position_cost;
            }
            row.tax_sw = now.tax_sw;
            // Each row starts from the balance the one before it left, so cash_before and
            // cash_after form a chain through the import.
            row.cash_before = plan.after.cash_hist[0];
            const std::int32_t cash = amount_add(plan.after.cash_hist[0], narrow(moved));
            push_history(plan.after.cash_hist, cash);
            if (row.kind == journal_kind::buy) {
                push_history(plan.after.buy_money_hist, narrow(row.unit_price));
                push_history(plan.after.buy_num_hist, narrow(row.shares));
            }
            row.cash_after = cash;
            ++seq;
        }
    } catch (const calc_error&) {
        // An earlier refusal is kept, as the first reason found is the one shown.
        if (plan.refusal.empty()) plan.refusal = out_of_range_text;
    }
    // Written once from the final balance, so each row carries the state after the whole import,
    // while its cash figures are those of its own turn.
    const std::string text = ledger_text(plan.after);
    for (const std::size_t at : taken) {
        journal_row row = plan.lines[at].row;
        row.total_tax_after = plan.after.total_tax;
        row.ledger_text = text;
        plan.rows.push_back(std::move(row));
    }
    // A caller that writes plan.rows and plan.after of a refused plan changes nothing. This also
    // discards a balance left half worked out when the loop above threw.
    if (!plan.refusal.empty()) {
        plan.rows.clear();
        plan.after = now;
    }
    return plan;
}

} // namespace torumea
