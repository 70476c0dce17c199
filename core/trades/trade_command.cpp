/*
 * Turns a trade command into the record after it and its journal row, then posts the two together.
 * A buy or sale in an account first needs its context, which with_account_context fills in;
 * post_trade then asks check_account_trade, works the command out on a copy of the record, and
 * calls the posting callback only if both steps succeed. The posting_of overloads, one for each
 * kind of command, combine the figures, the row and the band's facts.
 */
#include "core/trades/trade_command.h"

#include "core/numbers/numbers.h"
#include "core/tax/transfer_tax.h"
#include "core/tax/year_statement.h"
#include "core/trades/trade_rows.h"

#include <utility>

namespace torumea {

namespace {

journal_row with_facts(journal_row row, std::int32_t started_from, const band_facts& band) {
    row.cash_before = started_from;
    row.code = band.code;
    row.name = band.name;
    row.trade_date = band.trade_date;
    row.settle_date = band.settle_date;
    row.account = band.account;
    return row;
}

trade_posting posting_of(const global_ram& now, const cash_command& c) {
    trade_posting made{now, {}};
    // The direction goes into the copy first, because eval_in_out reads it from the record it is
    // given.
    choose_cash_direction(made.after, c.direction);
    const cash_figures cash = eval_in_out(made.after, c.started_from, c.cash);
    post_in_out(made.after, cash.after);
    made.row =
        with_facts(cash_row(c.direction == cash_direction::deposit, cash), c.started_from, c.band);
    return made;
}

// A trade in an account is written with the account's own tax mode, whatever the ledger's.
void mark_account(journal_row& row, const std::optional<account_context>& in_account) {
    if (row.account == 0) return;
    if (!in_account) throw calc_error("a trade in an account without its context");
    row.tax_sw = withholds(in_account->kind) ? 0 : 1;
}

trade_posting posting_of(const global_ram& now, const buy_command& c) {
    trade_posting made{now, {}};
    const buy_figures buy = eval_buy(now, c.price, c.count, order_flag(c.kind));
    // The new balance follows from the command's starting balance, not from the cash in now:
    // 500,000 less a total of 120,000 gives 380,000 whatever now holds.
    const std::int32_t new_cash = amount_sub(c.started_from, buy.total);
    post_buy(made.after, new_cash, c.price, c.count);
    made.row = with_facts(buy_row(buy, c.price, c.count, c.kind), c.started_from, c.band);
    mark_account(made.row, c.in_account);
    return made;
}

trade_posting posting_of(const global_ram& now, const sale_command& c) {
    trade_posting made{now, {}};
    sell_figures sale = eval_sell(now, c.position, c.count, c.price, order_flag(c.kind));
    if (c.band.account == 0) {
        const std::int32_t new_cash = amount_add(c.started_from, sale.proceeds);
        post_sell(made.after, new_cash, sale.transfer_tax, sale.profit);
    } else {
        if (!c.in_account) throw calc_error("a sale in an account without its context");
        sale = sale_in_account(sale, c.position, *c.in_account);
        // The ledger's accumulated tax and profit are the figures of the postings in no account
        // under the ledger's own tax_sw: tax_sw 1 works the tax out again from the profit, so
        // an account's tax put in would be lost or counted twice. An account's tax lives in its
        // rows, which its year is worked out from; the ledger takes only the cash, with what
        // a withheld account withheld or refunded.
        post_cash_of_sale(made.after, amount_add(c.started_from, sale.proceeds));
    }
    made.row =
        with_facts(sell_row(c.position, sale, c.price, c.count, c.kind), c.started_from, c.band);
    mark_account(made.row, c.in_account);
    return made;
}

} // namespace

sell_figures sale_in_account(const sell_figures& figures, const buy_figures& position,
                             const account_context& in_account) {
    sell_figures sale = figures;
    // The proceeds passed in may already lack the tax withheld under the ledger's settings, so the
    // sum starts again from the amount and the fees, in 64 bits to keep the steps from overflowing
    // before the result is narrowed.
    const std::int64_t before_tax =
        std::int64_t{sale.amount} - sale.commission - sale.consumption_tax;
    const std::int64_t gain = before_tax - position.total;
    std::int64_t tax = 0, taken = 0;
    if (withholds(in_account.kind)) {
        // A loss can give a negative step, and subtracting it raises the proceeds. With 70,000
        // before tax, a position of 100,000 and a step of -6,000, the proceeds become 76,000 and
        // the profit -24,000.
        const withholding_step step = withholding_of_sale(in_account.year_to_date_net, gain);
        tax = taken = wide_add(step.national, step.local);
    } else if (!is_nisa(in_account.kind)) {
        // A loss is clamped to a gain of 0, since only the withholding branch sets it against the
        // year's other sales.
        tax = transfer_tax_parts_of(std::max<std::int64_t>(gain, 0), todays_transfer_tax_rate)
                  .total();
    }
    sale.transfer_tax = wide_to_amount(tax);
    sale.proceeds = wide_to_amount(wide_sub(before_tax, taken));
    sale.profit = amount_sub(sale.proceeds, position.total);
    sale.ratio = static_cast<float>(
        checked_divide(static_cast<double>(sale.profit), static_cast<double>(position.total)) *
        100.0);
    return sale;
}

trade_command with_account_context(trade_command command, const std::vector<journal_row>& rows,
                                   const std::vector<account>& accounts) {
    // The lambda borrows rows and accounts by reference, so it must not be kept beyond this call.
    return with_account_context(std::move(command), [&](std::int64_t account,
                                                        std::chrono::year_month_day trade_date,
                                                        std::chrono::year_month_day settle_date) {
        return account_context_of(rows, accounts, account, trade_date, settle_date);
    });
}

trade_command with_account_context(trade_command command,
                                   const account_context_source& context_of) {
    const auto fill = [&](const band_facts& band, std::optional<account_context>& in) {
        if (band.account == 0) return;
        in = context_of(band.account, band.trade_date, band.settle_date);
    };
    if (auto* buy = std::get_if<buy_command>(&command)) fill(buy->band, buy->in_account);
    if (auto* sale = std::get_if<sale_command>(&command)) fill(sale->band, sale->in_account);
    return command;
}

account_check check_account_trade(const trade_command& command) {
    const auto check = [](const band_facts& band, const std::optional<account_context>& in,
                          std::optional<std::int64_t> bought) -> account_check {
        if (band.account == 0) return {};
        if (!in) return {account_refusal::unknown, {}};
        if (in->closed) return {account_refusal::closed, {}};
        // A sale passes no bought amount, so only a missing context or a closed account can refuse
        // it; the NISA tests below are for buys.
        if (!bought) return {};
        if ((in->kind == account_kind::old_nisa || in->kind == account_kind::old_tsumitate) &&
            band.trade_date.year() >= nisa_first_year)
            return {account_refusal::old_nisa, {}};
        if (!takes_new_nisa_room(in->kind)) return {};
        const nisa_buy_check room =
            check_nisa_buy(in->room, in->kind == account_kind::nisa_growth, *bought);
        if (room.fits) return {};
        return {account_refusal::nisa_room, room};
    };
    // The price is widened before multiplying, so the room is tested against the true product:
    // 50,000 shares at 50,000 make 2,500,000,000, beyond 32 bits. The fees are not part of it.
    if (const auto* buy = std::get_if<buy_command>(&command))
        return check(buy->band, buy->in_account, std::int64_t{buy->price} * buy->count);
    if (const auto* sale = std::get_if<sale_command>(&command))
        return check(sale->band, sale->in_account, std::nullopt);
    return {};
}

std::optional<trade_posting> trade_posting_of(const global_ram& now, const trade_command& command) {
    try {
        return std::visit([&](const auto& c) { return posting_of(now, c); }, command);
    } catch (const calc_error&) {
        // A calc_error here covers a missing account context as well as figures out of range. Now
        // is untouched, because each overload changes only its own copy; other exceptions pass
        // through to the caller.
        return std::nullopt;
    }
}

trade_outcome post_trade(const global_ram& now, const trade_command& command,
                         const record_post& post) {
    // This check has to come first, as trade_posting_of looks at neither a closed account nor the
    // NISA room and would work such a trade out.
    if (check_account_trade(command).refusal != account_refusal::none)
        return trade_outcome::refused_by_account;
    const std::optional<trade_posting> made = trade_posting_of(now, command);
    if (!made) return trade_outcome::cannot_post;
    return post(made->after, made->row) ? trade_outcome::posted : trade_outcome::refused;
}

trade_outcome post_transfer(const global_ram& now, const journal_row& transfer,
                            const record_post& post) {
    return post(now, transfer) ? trade_outcome::posted : trade_outcome::refused;
}

} // namespace torumea
