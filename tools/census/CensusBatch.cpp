#include "CensusBatch.h"

#include "Fitness.h"
#include "LinearCongruential.h"

namespace gapeaks {

namespace {

// About two milliseconds of one run.
constexpr std::int32_t StopCheckGenerations = 1024;

} // namespace

void CensusBatch::Run(std::uint32_t first, std::uint32_t count, std::int32_t generations,
                      const std::atomic<bool>& stop)
{
    first_ = first;
    changes_.clear();
    changeStart_.assign(1, 0);
    optimum_.clear();

    const std::array<double, 256>& fitness = GridFitness();
    LinearCongruential random;
    for (std::uint32_t i = 0; i < count && !stop.load(std::memory_order_relaxed); ++i) {
        random.Seed(first + i);
        GeneticSearch search;
        search.InitPopulation(random);
        search.RankPopulation();

        Chromosome best = search.Population()[search.RankList()[1]];
        changes_.push_back({0, best});
        std::int32_t optimum = fitness[best] == 1.0 ? 0 : NoOptimum;
        bool stopped = false;
        for (std::int32_t g = 1; g <= generations && optimum == NoOptimum; ++g) {
            // A run of a million generations takes over a second: a stop is
            // looked for every few milliseconds within it too, and the run
            // is then dropped, so that what was counted stays whole runs.
            if (g % StopCheckGenerations == 0 && stop.load(std::memory_order_relaxed)) {
                stopped = true;
                break;
            }
            search.NextGeneration(random);
            const Chromosome now = search.Population()[search.RankList()[1]];
            if (now != best) {
                best = now;
                changes_.push_back({g, best});
                if (fitness[best] == 1.0) {
                    optimum = g;
                }
            }
        }
        if (stopped) {
            changes_.resize(changeStart_.back());
            break;
        }
        changeStart_.push_back(changes_.size());
        optimum_.push_back(optimum);
    }
}

} // namespace gapeaks
