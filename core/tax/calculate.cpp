#include "core/tax/calculate.h"

#include "core/numbers/numbers.h"
#include "core/tax/transfer_tax.h"

namespace torumea {

namespace {

// Prices tried above the estimate, besides the estimate itself.
constexpr std::int32_t break_even_steps = 200;

std::int32_t flat_fee(const global_ram& ram, std::int32_t amount) {
    for (std::size_t row = 0; row < flat_rows; ++row) {
        if (ram.fix_level[row] != 0 && ram.fix_level[row] >= amount) return ram.fix_fee[row];
    }
    return ram.fix_fee[flat_rows - 1]; // the last row catches everything above
}

// A percentage of an amount, to four decimals and then cut to whole yen.
std::int32_t percent_of(std::int32_t amount, fixed4 rate) {
    return percent_to_yen(fixed4_mul_whole(amount, rate));
}

// The rate-based schedule of one order kind with its rates converted once, for a search that
// prices many amounts. The conversions fail exactly where the first commission would.
struct fee_schedule {
    fixed4 rate;
    std::int32_t minimum, maximum;
    bool discounted;
    fixed4 share; // what the further discount leaves of the commission
    bool discount_keeps_minimum;
};

fee_schedule schedule_of(const global_ram& ram, std::uint8_t flag) {
    const bool limit = order_kind_of(flag) == order_kind::limit;
    fee_schedule schedule{};
    schedule.rate = fixed4_from_double(limit ? ram.sasi_ritu : ram.nari_ritu);
    schedule.minimum = limit ? ram.sasi_mini : ram.nari_mini;
    schedule.maximum = limit ? ram.sasi_max : ram.nari_max;
    schedule.discounted = ram.more_ritu != 0.0f;
    if (schedule.discounted)
        schedule.share = fixed4_from_double((100.0 - static_cast<double>(ram.more_ritu)) / 100.0);
    schedule.discount_keeps_minimum = discount_keeps_minimum(ram);
    return schedule;
}

std::int32_t scheduled_fee(const fee_schedule& schedule, std::int32_t amount) {
    std::int32_t fee = percent_of(amount, schedule.rate);
    if (fee < schedule.minimum)
        fee = schedule.minimum;
    else if (fee > schedule.maximum)
        fee = schedule.maximum;

    if (schedule.discounted) {
        fee = fixed4_to_long(fixed4_trunc(fixed4_mul_whole(fee, schedule.share)));
        if (schedule.discount_keeps_minimum && fee < schedule.minimum) fee = schedule.minimum;
    }
    return fee;
}

// The commission of one order kind under the ledger's settings.
class fee_rule {
public:
    fee_rule(const global_ram& ram, std::uint8_t flag)
        : ram_(ram), flat_(flat_table_in_force(ram)) {
        if (!flat_) schedule_ = schedule_of(ram, flag);
    }
    std::int32_t operator()(std::int32_t amount) const {
        return flat_ ? flat_fee(ram_, amount) : scheduled_fee(schedule_, amount);
    }

private:
    const global_ram& ram_;
    bool flat_;
    fee_schedule schedule_{};
};

// The consumption tax under the ledger's settings.
class tax_rule {
public:
    explicit tax_rule(const global_ram& ram)
        : added_(consumption_tax_added(ram)), factor_(consumption_tax_factor_of(ram)) {}
    std::int32_t operator()(std::int32_t commission) const {
        if (!added_) return 0;
        return cut_to_yen(fixed4_to_double(fixed4_from_long(commission)) * factor_);
    }

private:
    bool added_;
    double factor_;
};

} // namespace

std::int32_t calc_fee(const global_ram& ram, std::int32_t amount, std::uint8_t flag) {
    return fee_rule(ram, flag)(amount);
}

double consumption_tax_factor_of(const global_ram& ram) {
    if (!ram.sotozei_ritu) return consumption_tax_factor;
    // Rounding the double quotient to a single is rounding the exact quotient once: a single
    // over 100 lies at least 2^-30 of itself away from any halfway point between two singles,
    // far more than the double quotient's error of 2^-53, so both round alike; the one tie
    // (a subnormal quotient at exactly halfway) is exact in double and goes to even either way.
    return static_cast<double>(static_cast<float>(static_cast<double>(*ram.sotozei_ritu) / 100.0));
}

std::int32_t calc_consumption_tax(const global_ram& ram, std::int32_t commission) {
    return tax_rule(ram)(commission);
}

std::int32_t calc_transfer_tax(const global_ram& ram, std::int32_t cost, std::int32_t proceeds) {
    if (cost >= proceeds) return 0;
    return transfer_tax_on_gain(amount_sub(proceeds, cost), transfer_tax_rate_of(ram));
}

namespace {

// The lowest price from the estimate on, at most break_even_steps above it, at which a sale of
// `count` nets more than the cost; past them, the price after the last one tried.
std::int32_t first_price_above_cost(const fee_rule& fee_of, const tax_rule& tax_of,
                                    std::int32_t cost, std::int32_t count, std::int32_t estimate) {
    for (std::int32_t step = 0; step <= break_even_steps; ++step) {
        const std::int32_t tried = amount_add(estimate, step);
        const std::int32_t sale = amount_mul(count, tried);
        const std::int32_t sale_fee = fee_of(sale);
        const std::int32_t sale_tax = tax_of(sale_fee);
        const std::int32_t net = amount_sub(amount_sub(sale, sale_fee), sale_tax);
        if (cost < net) return tried;
    }
    return amount_add(estimate, break_even_steps + 1);
}

} // namespace

std::int32_t calc_break_even(const global_ram& ram, std::int32_t price, std::int32_t count,
                             std::uint8_t flag) {
    const std::int32_t amount = amount_mul(price, count);
    const fee_rule fee_of(ram, flag);
    const tax_rule tax_of(ram);
    const std::int32_t fee = fee_of(amount);
    const std::int32_t tax = tax_of(fee);
    std::int32_t s = amount_add(amount_mul(2, fee), amount);
    s = amount_add(s, amount_mul(2, tax));
    const std::int32_t estimate =
        double_to_long(checked_divide(static_cast<double>(s), static_cast<double>(count)));
    const std::int32_t cost = amount_add(amount_add(amount, fee), tax);
    return first_price_above_cost(fee_of, tax_of, cost, count, estimate);
}

std::int32_t calc_break_even_of_cost(const global_ram& ram, std::int32_t amount, std::int32_t cost,
                                     std::int32_t count, std::uint8_t flag) {
    const fee_rule fee_of(ram, flag);
    const tax_rule tax_of(ram);
    const std::int32_t fee = fee_of(amount);
    const std::int32_t tax = tax_of(fee);
    const std::int32_t s = amount_add(amount_add(cost, fee), tax);
    const std::int32_t estimate =
        double_to_long(checked_divide(static_cast<double>(s), static_cast<double>(count)));
    return first_price_above_cost(fee_of, tax_of, cost, count, estimate);
}

} // namespace torumea
