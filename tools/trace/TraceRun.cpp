#include "TraceRun.h"

#include "Fitness.h"
#include "GeneticSearch.h"
#include "LinearCongruential.h"
#include "TraceWriter.h"

#include <array>

namespace gapeaks {

TraceRow DescribeGeneration(const GeneticSearch& search)
{
    // The table holds Fitness's own bits for every value a row can hold.
    const std::array<double, 256>& fitness = GridFitness();
    const Chromosome best = search.Population()[search.RankList()[1]];
    double sum = 0.0;
    for (const Chromosome row : search.Population()) {
        sum += fitness[row];
    }
    return {search.Generation(), best / 256.0, fitness[best], sum / PopulationSize};
}

bool RunTrace(std::uint32_t seed, std::int32_t generations, TraceWriter& writer,
              const TraceObserver& observe)
{
    LinearCongruential random(seed);
    GeneticSearch search;
    search.InitPopulation(random);
    // InitPopulation leaves RankList describing nothing; ranking draws
    // nothing, so the run stays the same as one without the trace.
    search.RankPopulation();

    writer.WriteHeader();
    for (std::int32_t step = 0; !writer.Failed(); ++step) {
        const TraceRow row = DescribeGeneration(search);
        writer.WriteRow(row, search);
        if (observe) {
            observe(row);
        }
        if (step == generations) {
            break;
        }
        search.NextGeneration(random);
    }
    return writer.Flush();
}

} // namespace gapeaks
