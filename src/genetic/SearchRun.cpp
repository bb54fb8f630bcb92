#include "SearchRun.h"

#include "Fitness.h"

namespace gapeaks {

SearchRun::SearchRun(std::uint32_t seed, const SearchShape& shape)
    : seed_(seed), random_(seed), search_(shape)
{
    search_.InitPopulation(random_);
    // A fresh population has no ranking, and generation 0 has a best all the
    // same; ranking draws nothing, and the first step then uses this ranking
    // instead of making its own, so the run is the same as without it.
    search_.RankPopulation();
}

double SearchRun::BestFitness() const
{
    return GridFitness()[Best()];
}

GenerationRecord SearchRun::Record() const
{
    const auto fitness = GridFitness();
    const Chromosome best = Best();
    double sum = 0.0;
    for (const Chromosome row : search_.PopulationRows()) {
        sum += fitness[row];
    }
    return {search_.Generation(), best, best / 256.0, fitness[best], sum / search_.Size()};
}

} // namespace gapeaks
