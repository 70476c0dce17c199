#include "core/tax/cost_basis.h"

#include "core/numbers/numbers.h"

namespace torumea {

namespace {

[[noreturn]] void refuse(const char* why) {
    throw calc_error(why);
}

} // namespace

void cost_basis::buy(std::int64_t shares, std::int64_t cost) {
    if (shares <= 0 || cost < 0) refuse("a buy needs shares and a cost of at least 0");
    const std::int64_t new_shares = wide_add(shares_, shares);
    const std::int64_t new_cost = wide_add(cost_, cost);
    shares_ = new_shares;
    cost_ = new_cost;
}

std::int64_t cost_basis::sell(std::int64_t shares) {
    if (shares < 0 || shares > shares_) refuse("a sale beyond the shares held");
    if (shares == 0) return 0;
    const std::int64_t unit = unit_cost();
    const std::int64_t taken = wide_mul(unit, shares);
    const std::int64_t left = shares_ - shares;
    // Re-valued at the same unit cost, so a sale never moves the unit cost of what remains.
    const std::int64_t left_cost = wide_mul(unit, left);
    shares_ = left;
    cost_ = left_cost;
    return taken;
}

void cost_basis::split(std::int64_t to, std::int64_t from) {
    if (to <= 0 || from <= 0) refuse("a split needs a ratio of whole shares");
    const std::int64_t scaled = wide_mul(shares_, to);
    if (scaled % from != 0) refuse("a split that leaves a fraction of a share");
    shares_ = scaled / from;
}

std::int64_t cost_basis::split_with_fraction(std::int64_t to, std::int64_t from) {
    if (to <= 0 || from <= 0) refuse("a split needs a ratio of whole shares");
    const std::int64_t scaled = wide_mul(shares_, to);
    const std::int64_t fraction = scaled % from; // in 1 ÷ from of a new share
    // At most the cost, since the fraction is at most the scaled shares.
    const std::int64_t fraction_cost = pro_rata(cost_, fraction, scaled);
    shares_ = scaled / from;
    cost_ -= fraction_cost;
    return fraction_cost;
}

std::int64_t cost_basis::unit_cost() const {
    if (shares_ == 0) return 0;
    return cost_ / shares_ + (cost_ % shares_ != 0 ? 1 : 0);
}

} // namespace torumea
