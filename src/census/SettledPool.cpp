#include "SettledPool.h"

#include "Fitness.h"

#include <cstddef>

namespace gapeaks {

const std::array<bool, 256>& StableValues()
{
    static const std::array<bool, 256> stable = [] {
        const auto score = GridFitness();
        std::array<bool, 256> values{};
        for (unsigned v = 0; v < 256; ++v) {
            bool lowerAround = true;
            for (unsigned first = 0; first < GeneCount; ++first) {
                for (unsigned second = first; second < GeneCount; ++second) {
                    // One flip when both are the same gene, else two.
                    const unsigned flips =
                        second == first ? 1u << first : (1u << first) | (1u << second);
                    lowerAround = lowerAround && score[v ^ flips] < score[v];
                }
            }
            values[v] = lowerAround;
        }
        return values;
    }();
    return stable;
}

bool Settled(const GeneticSearch& search)
{
    const Chromosome v = search.Population()[search.RankList()[1]];
    if (!StableValues()[v]) {
        return false;
    }
    for (int r = 2; r <= ParentPool; ++r) {
        if (search.Population()[search.RankList()[r]] != v) {
            return false;
        }
    }
    return true;
}

} // namespace gapeaks
