#include "tests/plain_calculate.h"

#include "core/tax/calculate.h"

#include <cmath>
#include <limits>

namespace torumea::plain {

namespace {

// The single nearest to rate / 100 by comparing the neighbours of the rounded quotient: 100
// times a single is exact in double precision, so the candidates compare without rounding.
float single_nearest_hundredth(float rate) {
    const float guess = static_cast<float>(static_cast<double>(rate) / 100.0);
    const auto distance = [rate](float candidate) {
        return std::fabs(static_cast<double>(rate) - 100.0 * static_cast<double>(candidate));
    };
    float best = guess;
    for (const float neighbour : {std::nextafter(guess, -std::numeric_limits<float>::infinity()),
                                  std::nextafter(guess, std::numeric_limits<float>::infinity())}) {
        const double gap = distance(neighbour), best_gap = distance(best);
        if (gap < best_gap) best = neighbour;
    }
    return best;
}

} // namespace

double consumption_tax_factor_of(const global_ram& ram) {
    if (!ram.sotozei_ritu) return consumption_tax_factor;
    return static_cast<double>(single_nearest_hundredth(*ram.sotozei_ritu));
}

} // namespace torumea::plain
