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
    // and the second children, and with no mutation (or no mating) the first
    // children too.
    const bool unmutated = shape.mutations == 0 || shape.Matings() == 0;
    const int certain = unmutated ? shape.populationSize : shape.elites + shape.SecondChildren();
    rule.possible = certain >= shape.parents;
    if (!rule.possible) {
        return rule;
    }
    for (unsigned v = 0; v < 256; ++v) {
        bool lowerAround = true;
        // Every nonzero mask of at most C genes: C chances can flip any such
        // set of genes, each once, and flipping a gene twice undoes it.
        for (unsigned flips = 1; flips < 256 && lowerAround && !unmutated; ++flips) {
            if (std::popcount(flips) <= shape.mutations) {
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
