/*
 * Derives each target's running times from a tally's counts per generation, without looking at
 * single runs. One pass over the totals gathers generations and successes; evaluations follow from
 * those sums, and the means are divided out only when asked for.
 */
#include "TargetRunTimes.h"

#include "ScoreUnits.h"

namespace gapeaks {

double TargetRunTime::Generations() const
{
    return ScoreUnits::ExactMean(generationsSum, successes, 0);
}

double TargetRunTime::Evaluations() const
{
    return ScoreUnits::ExactMean(evaluationsSum, successes, 0);
}

std::vector<TargetRunTime> TargetRunTimes(const CensusTally& tally, const SearchShape& shape)
{
    const CensusColumns& columns = tally.Columns();
    const std::size_t first = columns.FirstTarget();
    std::vector<TargetRunTime> times(columns.Targets().size());
    for (std::size_t t = 0; t < times.size(); ++t) {
        times[t].target = columns.Targets()[t];
        times[t].runs = tally.Runs();
    }
    tally.ForEachTotal([&](std::int32_t generation, std::span<const UInt128> totals) {
        for (std::size_t t = 0; t < times.size(); ++t) {
            const auto reached = static_cast<std::uint64_t>(totals[first + t]);
            // With 10 runs, G = 3 and counts 4, 7, 9 before the last generation, this adds 6 + 3 +
            // 1 = 10 generations.
            if (generation < tally.Generations()) {
                times[t].generationsSum += tally.Runs() - reached;
            } else {
                times[t].successes = reached;
            }
        }
    });
    const auto rows = static_cast<std::uint64_t>(shape.populationSize);
    const auto newRows = static_cast<std::uint64_t>(shape.populationSize - shape.elites);
    for (TargetRunTime& time : times) {
        // Widened first so the products are formed in 128 bits.
        time.evaluationsSum = UInt128(time.runs) * rows + time.generationsSum * newRows;
    }
    return times;
}

} // namespace gapeaks
