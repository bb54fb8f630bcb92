#include "CensusTally.h"

#include "CensusBatch.h"
#include "Fitness.h"
#include "ScoreUnits.h"

namespace gapeaks {

CensusTally::CensusTally(std::int32_t generations)
    : generations_(generations), changes_(static_cast<std::size_t>(generations) + 2)
{
}

void CensusTally::AddSpan(std::int32_t from, Chromosome value, int sign)
{
    Change& change = changes_[static_cast<std::size_t>(from)];
    const ScoreUnits& units = ScoreUnits::Get();
    change.atOptimum += sign * (GridFitness()[value] == 1.0 ? 1 : 0);
    change.peaks[static_cast<std::size_t>(PeakOf(value))] += sign;
    if (sign > 0) {
        change.fitness += units.Of(value);
    } else {
        change.fitness -= units.Of(value);
    }
}

void CensusTally::Add(const CensusBatch& batch, std::uint32_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        AddRun(batch.ChangesBegin(i), batch.ChangesEnd(i));
    }
}

void CensusTally::AddRun(const BestChange* begin, const BestChange* end)
{
    // From each change to the next, then to the end: the last best holds up
    // to the last generation, also for a run that stopped at fitness 1.
    for (const BestChange* change = begin; change != end; ++change) {
        const std::int32_t until = change + 1 != end ? change[1].generation : generations_ + 1;
        AddSpan(change->generation, change->value, +1);
        AddSpan(until, change->value, -1);
    }
    ++runs_;
}

void CensusTally::ForEachRow(const std::function<void(const CensusRow&)>& visit) const
{
    Change running;
    for (std::int32_t g = 0; g <= generations_; ++g) {
        const Change& change = changes_[static_cast<std::size_t>(g)];
        running.atOptimum += change.atOptimum;
        running.fitness += change.fitness;
        CensusRow row;
        row.generation = g;
        row.runs = runs_;
        row.atOptimum = static_cast<std::uint64_t>(running.atOptimum);
        for (std::size_t p = 0; p < row.peaks.size(); ++p) {
            running.peaks[p] += change.peaks[p];
            row.peaks[p] = static_cast<std::uint64_t>(running.peaks[p]);
        }
        row.meanBestFitness = ScoreUnits::Get().Mean(running.fitness, runs_);
        visit(row);
    }
}

} // namespace gapeaks
