#include "SearchRun.h"

#include "Fitness.h"

#include <cfloat>

namespace gapeaks {

// The mean fitness sums the rows' doubles in order: only if each addition
// rounds to double, as on x86-64, arm64 and WebAssembly, are its bits the
// same everywhere. x87 arithmetic (32-bit x86 without -mfpmath=sse -msse2,
// which the build chooses there) keeps the sum in 80 bits instead.
static_assert(FLT_EVAL_METHOD == 0,
              "the mean fitness needs double arithmetic without excess precision");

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
    return {search_.Generation(), best, GridX(best), fitness[best], sum / search_.Size()};
}

} // namespace gapeaks
