#include "core/market/price_steps.h"

#include "core/numbers/numbers.h"
#include "core/record/switches.h"
#include "core/tax/calculate.h"
#include "core/tax/transfer_tax.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace torumea {

namespace {

struct step_row {
    std::int64_t up_to;
    std::int32_t step;
};

constexpr std::array<step_row, 10> ordinary_steps{{{3000, 1},
                                                   {5000, 5},
                                                   {30000, 10},
                                                   {50000, 50},
                                                   {300000, 100},
                                                   {500000, 500},
                                                   {3000000, 1000},
                                                   {5000000, 5000},
                                                   {30000000, 10000},
                                                   {50000000, 50000}}};
constexpr std::int32_t ordinary_step_above = 100000;

// The steps of 0.1 and 0.5 yen up to 3,000 act as 1: every whole-yen price lies on them.
constexpr std::array<step_row, 10> topix500_steps{{{1000, 1},
                                                   {3000, 1},
                                                   {10000, 1},
                                                   {30000, 5},
                                                   {100000, 10},
                                                   {300000, 50},
                                                   {1000000, 100},
                                                   {3000000, 500},
                                                   {10000000, 1000},
                                                   {30000000, 5000}}};
constexpr std::int32_t topix500_step_above = 10000;

std::int32_t step_of(std::int64_t price, bool topix500) {
    const auto& rows = topix500 ? topix500_steps : ordinary_steps;
    for (const step_row& row : rows)
        if (price <= row.up_to) return row.step;
    return topix500 ? topix500_step_above : ordinary_step_above;
}

constexpr std::int64_t amount_limit = std::numeric_limits<std::int32_t>::max();

std::int64_t ceil_div(std::int64_t a, std::int64_t b) { // b > 0
    return a / b + (a % b > 0 ? 1 : 0);
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) { // b > 0
    return a / b - (a % b < 0 ? 1 : 0);
}

// The sale of `count` shares of one position by one order kind, figure by figure as eval_sell
// works them out: the net of a sale is its proceeds after commission and consumption tax,
// less the position's cost and the transfer tax the sale adds to the year's: the tax on the
// year's net with the sale's gain or loss, less the tax on the year's net before it. With
// nothing yet in the year that is the tax on the gain, and nothing on a loss.
class sale_of_position {
public:
    sale_of_position(const global_ram& ram, const buy_figures& position, std::uint8_t flag,
                     std::int64_t year_to_date_net)
        : ram_(ram), total_(position.total), flag_(flag), year_to_date_net_(year_to_date_net),
          tax_so_far_(tax_on_year(year_to_date_net)) {}

    std::uint8_t flag() const { return flag_; }
    // Commission and its consumption tax on an amount within the 32-bit range.
    std::int64_t cost(std::int64_t amount) const {
        const std::int32_t commission = calc_fee(ram_, static_cast<std::int32_t>(amount), flag_);
        return std::int64_t{commission} + calc_consumption_tax(ram_, commission);
    }
    std::int64_t net_of_gain(std::int64_t gain) const {
        // A gain whose proceeds are beyond an amount is no sale: calc_error.
        if (gain > 0) wide_to_amount(std::int64_t{total_} + gain);
        const std::int64_t tax = tax_on_year(wide_add(year_to_date_net_, gain)) - tax_so_far_;
        return gain - tax;
    }
    std::int64_t total() const { return total_; }
    std::int64_t year_to_date_net() const { return year_to_date_net_; }

private:
    // The tax on a year's net gain at the rate in force, as on one sale's gain.
    std::int64_t tax_on_year(std::int64_t net) const {
        if (net <= 0) return 0;
        return transfer_tax_on_gain(wide_to_amount(net), transfer_tax_rate_of(ram_));
    }

    const global_ram& ram_;
    std::int32_t total_;
    std::uint8_t flag_;
    std::int64_t year_to_date_net_;
    std::int64_t tax_so_far_;
};

// The lowest gain (proceeds less the position's cost) whose net reaches `wanted`. Without its
// truncations the tax is the rate times the year's net gain, so the net is a line of slope 1
// while the year stays at a loss and of slope 1 − rate beyond; each truncation moves the net by
// less than a yen, so the gain lies within a few yen of where that line reaches `wanted`, and
// a short walk upward finds it.
std::int64_t gain_for(const sale_of_position& sale, const global_ram& ram, std::int64_t wanted) {
    const std::int64_t milli = transfer_tax_rate_of(ram).thousandths;
    constexpr std::int64_t whole = 100000; // 100 % in thousandths
    constexpr std::int64_t slack = 3;      // two truncations and a yen to spare
    if (milli >= whole) throw calc_error("the tax takes all of any gain");
    const std::int64_t so_far = sale.year_to_date_net();
    // No tax on a loss, and with no gain in the year a gain nets at least 0.
    if (wanted <= 0 && so_far <= 0) return wanted;
    // The line times `whole`: the gain at which the year's net turns to a gain nets `turn`.
    const std::int64_t loss_so_far = wide_sub(0, so_far);
    const std::int64_t taken = wide_mul(milli, std::max<std::int64_t>(so_far, 0));
    const std::int64_t given = wide_mul(milli, std::max<std::int64_t>(loss_so_far, 0));
    const std::int64_t turn = wide_add(wide_mul(loss_so_far, whole), taken);
    const auto gain_at = [&](std::int64_t net, bool up) {
        const std::int64_t scaled = wide_mul(net, whole);
        if (scaled <= turn) {
            const std::int64_t over = wide_sub(scaled, taken);
            return up ? ceil_div(over, whole) : floor_div(over, whole);
        }
        const std::int64_t over = wide_sub(scaled, given);
        return up ? ceil_div(over, whole - milli) : floor_div(over, whole - milli);
    };
    std::int64_t gain = gain_at(wanted - slack, false);
    if (wanted > 0) gain = std::max<std::int64_t>(gain, 1);
    const std::int64_t surely = gain_at(wanted + slack, true);
    while (gain < surely && sale.net_of_gain(gain) < wanted) ++gain;
    return gain;
}

// A band of amounts over which commission and tax never fall as the amount grows.
struct rising_band {
    std::int64_t lowest, highest;
};

// The rate-based schedule never falls, but for a minimum above the maximum: then the
// commission is the minimum until the rate reaches it and the maximum from there, and each
// side is a band of its own.
std::vector<rising_band> schedule_bands(const global_ram& ram, std::uint8_t flag) {
    const bool limit = order_kind_of(flag) == order_kind::limit;
    if ((limit ? ram.sasi_mini : ram.nari_mini) <= (limit ? ram.sasi_max : ram.nari_max))
        return {{1, amount_limit}};
    const std::int32_t below = calc_fee(ram, 1, flag);
    if (calc_fee(ram, static_cast<std::int32_t>(amount_limit), flag) == below)
        return {{1, amount_limit}};
    std::int64_t low = 1, high = amount_limit; // the fee of low is `below`, of high not
    while (high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        (calc_fee(ram, static_cast<std::int32_t>(middle), flag) == below ? low : high) = middle;
    }
    return {{1, low}, {high, amount_limit}};
}

// The flat table charges by the first row whose bound covers the amount, so its bands are
// the rows whose bound is higher than every row's before; the last row catches the rest.
// A table whose commissions fall from one band to the next is searched band by band.
std::vector<rising_band> bands_of(const global_ram& ram, std::uint8_t flag) {
    if (!flat_table_in_force(ram)) return schedule_bands(ram, flag);
    std::vector<rising_band> bands;
    std::int64_t covered = 0;
    for (const std::int32_t level : ram.fix_level) {
        if (level == 0 || level <= covered) continue;
        bands.push_back({covered + 1, level});
        covered = level;
    }
    if (covered < amount_limit) bands.push_back({covered + 1, amount_limit});
    return bands;
}

// A first guess for the rate-based schedule: a lower bound of the amount at which the
// proceeds reach `need`. Between its minimum and maximum the commission and tax take at least
// rate × amount less a few yen of truncations, so the amount is at least (need − slack) /
// (1 − rate); at its maximum they take their most; the answer lies above the lower of the two.
std::int64_t first_amount(const global_ram& ram, const sale_of_position& sale, std::int64_t need) {
    if (flat_table_in_force(ram)) return 0;
    const bool limit = order_kind_of(sale.flag()) == order_kind::limit;
    const double rate = fixed4_from_double(limit ? ram.sasi_ritu : ram.nari_ritu).scaled / 1e6;
    const double share =
        ram.more_ritu != 0.0f
            ? fixed4_from_double((100.0 - static_cast<double>(ram.more_ritu)) / 100.0).scaled / 1e4
            : 1.0;
    const double tax = consumption_tax_added(ram) ? consumption_tax_factor_of(ram) : 0.0;
    if (rate < 0 || share < 0 || share > 1 || tax < 0 || tax > 1) return 0;
    const double taken = rate * share * (1 + tax) * (1 - 1e-9);
    constexpr std::int64_t slack = 8;
    const std::int64_t at_most = need + sale.cost(amount_limit);
    if (taken >= 1) return need > slack ? at_most : 0;
    const double proportional = (static_cast<double>(need - slack) / (1 - taken)) - 1;
    if (proportional >= static_cast<double>(at_most)) return at_most;
    return static_cast<std::int64_t>(proportional);
}

} // namespace

std::int32_t price_step(std::int32_t price, bool topix500) {
    return step_of(price, topix500);
}

bool on_steps(std::int64_t price, bool topix500) {
    return price >= 1 && price % step_of(price, topix500) == 0;
}

std::int64_t step_at_or_above(std::int64_t price, bool topix500) {
    if (price < 1) return 1;
    const std::int64_t step = step_of(price, topix500);
    // Every bound is a multiple of its own step, so rounding up stays within the bound.
    return ceil_div(price, step) * step;
}

std::int64_t step_above(std::int64_t price, bool topix500) {
    return step_at_or_above(price + 1, topix500);
}

std::int64_t step_below(std::int64_t price, bool topix500) {
    if (price <= 1) return 0;
    const std::int64_t step = step_of(price - 1, topix500);
    return floor_div(price - 1, step) * step;
}

std::int64_t net_profit(const global_ram& ram, const sell_figures& sale) {
    if (transfer_tax_withheld(ram)) return sale.profit;
    return std::int64_t{sale.profit} - sale.transfer_tax;
}

std::int32_t price_for_net_profit(const global_ram& ram, const buy_figures& position,
                                  std::int32_t count, std::int64_t wanted, std::uint8_t flag,
                                  bool topix500, std::int64_t year_to_date_net) {
    if (count <= 0) throw calc_error("no shares to sell");
    if (wanted > amount_limit) throw calc_error("beyond any sale");
    wanted = std::max<std::int64_t>(wanted, std::numeric_limits<std::int32_t>::min());
    const sale_of_position sale(ram, position, flag, year_to_date_net);
    // The proceeds after commission and tax that the sale must reach (a dip of the tax's
    // truncations above it is walked over below).
    const std::int64_t need = sale.total() + gain_for(sale, ram, wanted);

    // Over a band where commission and tax never fall, an amount whose proceeds fall short
    // shows that none below need + its cost can do: each guess is a lower bound, and the first
    // that reaches `need` is the lowest that does. Its net can still fall a yen short where
    // the tax's two truncations meet; then the walk goes on from the next step.
    const std::int64_t guess =
        step_at_or_above(ceil_div(first_amount(ram, sale, need), count), topix500);
    for (const rising_band& band : bands_of(ram, flag)) {
        // A band is reached only when none below it does, whatever the guesses there said.
        std::int64_t price =
            std::max(guess, step_at_or_above(ceil_div(band.lowest, count), topix500));
        for (;;) {
            const std::int64_t amount = price * count;
            if (amount > band.highest) break;
            const std::int64_t cost = sale.cost(amount);
            const std::int64_t lower_bound =
                step_at_or_above(ceil_div(need + cost, count), topix500);
            if (lower_bound > price) {
                price = lower_bound;
                continue;
            }
            if (sale.net_of_gain(amount - cost - sale.total()) >= wanted)
                return static_cast<std::int32_t>(price);
            price = step_above(price, topix500);
        }
    }
    throw calc_error("no price within range");
}

} // namespace torumea
