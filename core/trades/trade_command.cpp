#include "core/trades/trade_command.h"

#include "core/numbers/numbers.h"
#include "core/trades/trade_rows.h"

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
    choose_cash_direction(made.after, c.direction);
    const cash_figures cash = eval_in_out(made.after, c.started_from, c.cash);
    post_in_out(made.after, cash.after);
    made.row =
        with_facts(cash_row(c.direction == cash_direction::deposit, cash), c.started_from, c.band);
    return made;
}

trade_posting posting_of(const global_ram& now, const buy_command& c) {
    trade_posting made{now, {}};
    const buy_figures buy = eval_buy(now, c.price, c.count, order_flag(c.kind));
    const std::int32_t new_cash = amount_sub(c.started_from, buy.total);
    post_buy(made.after, new_cash, c.price, c.count);
    made.row = with_facts(buy_row(buy, c.price, c.count, c.kind), c.started_from, c.band);
    return made;
}

trade_posting posting_of(const global_ram& now, const sale_command& c) {
    trade_posting made{now, {}};
    const sell_figures sale = eval_sell(now, c.position, c.count, c.price, order_flag(c.kind));
    const std::int32_t new_cash = amount_add(c.started_from, sale.proceeds);
    post_sell(made.after, new_cash, sale.transfer_tax, sale.profit);
    made.row =
        with_facts(sell_row(c.position, sale, c.price, c.count, c.kind), c.started_from, c.band);
    return made;
}

} // namespace

std::optional<trade_posting> trade_posting_of(const global_ram& now, const trade_command& command) {
    try {
        return std::visit([&](const auto& c) { return posting_of(now, c); }, command);
    } catch (const calc_error&) {
        return std::nullopt;
    }
}

trade_outcome post_trade(const global_ram& now, const trade_command& command,
                         const record_post& post) {
    const std::optional<trade_posting> made = trade_posting_of(now, command);
    if (!made) return trade_outcome::cannot_post;
    return post(made->after, made->row) ? trade_outcome::posted : trade_outcome::refused;
}

} // namespace torumea
