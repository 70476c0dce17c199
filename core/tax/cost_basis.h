// The cost of one security's holding at its average acquisition cost (総平均法に準ずる方法):
// buys add to the cost exactly; a sale takes the unit cost, rounded up to the yen, times the
// shares sold, and re-values what remains at that unit cost.
#pragma once

#include <cstdint>

namespace torumea {

// Yen and shares in 64 bits. Every failure (overflow, a negative or impossible figure) throws
// calc_error and leaves the basis as it was.
class cost_basis {
public:
    void buy(std::int64_t shares, std::int64_t cost); // cost: price × shares + commission + tax
    std::int64_t sell(std::int64_t shares); // the 取得費 taken; calc_error beyond shares()
    // Every `from` shares become `to`; the cost stays. A split that would leave a fraction of a
    // share is refused here: split_with_fraction takes the fraction out.
    void split(std::int64_t to, std::int64_t from);
    // Every `from` shares become `to`; whole shares are kept and the fraction is sold for cash:
    // returns the 取得費 of the fraction (cost × r ÷ (shares × to), truncated; r its remainder).
    // The kept shares carry the rest of the cost exactly, so the fraction's 取得費 and theirs add
    // up to the cost before; their unit cost is worked out from it, rounded up. With no fraction
    // it is split and returns 0; when every share becomes a fraction it takes the whole cost.
    std::int64_t split_with_fraction(std::int64_t to, std::int64_t from);
    // A basis as it stood: what shares() and cost() gave (a kept state resumed).
    static cost_basis resumed(std::int64_t shares, std::int64_t cost) {
        cost_basis basis;
        basis.shares_ = shares;
        basis.cost_ = cost;
        return basis;
    }
    std::int64_t shares() const { return shares_; }
    std::int64_t cost() const { return cost_; } // exact between sales
    std::int64_t unit_cost() const;             // cost ÷ shares rounded up; 0 when none

private:
    std::int64_t shares_ = 0;
    std::int64_t cost_ = 0;
};

} // namespace torumea
