#include "SettledPool.h"

#include "Fitness.h"

#include <bit>

namespace gapeaks {

SettleRule MakeSettleRule(const SearchShape& shape)
{
    const auto score = GridFitness();
    SettleRule rule;
    rule.stopsAtOptimum = shape.elites >= 1;
    // Copies of v that every next population holds for certain: the elites
    // and the children no mutation touches.
    const bool noMatings = shape.Matings() == 0;
    const bool unmutated =
        noMatings || (shape.HasRate() ? shape.mutationRate == 0 : shape.mutations == 0);
    int certain = shape.populationSize;
    if (!unmutated) {
        certain = shape.HasRate() ? shape.elites : shape.elites + shape.SecondChildren();
    }
    rule.possible = certain >= shape.parents;
    if (!rule.possible) {
        return rule;
    }
    // Whether a mutation can flip exactly the genes of the nonzero mask.
    const auto canFlip = [&shape](unsigned flips) {
        if (!shape.HasRate()) {
            return std::popcount(flips) <= shape.mutations;
        }
        return shape.mutationRate < SearchShape::RateScale || flips == 0xFFu;
    };
    for (unsigned v = 0; v < 256; ++v) {
        bool lowerAround = true;
        for (unsigned flips = 1; flips < 256 && lowerAround && !unmutated; ++flips) {
            if (canFlip(flips)) {
                lowerAround = score[v ^ flips] < score[v];
            }
        }
        rule.stable[v] = lowerAround;
    }
    return rule;
}

const SettleRule& WindowSettleRule()
{
    static const SettleRule rule = MakeSettleRule(SearchShape{});
    return rule;
}

} // namespace gapeaks
