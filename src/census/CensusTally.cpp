#include "CensusTally.h"

#include "CensusBatch.h"
#include "Fitness.h"
#include "ScoreUnits.h"

#include <stdexcept>

namespace gapeaks {

namespace {

// Where a fitness sum leaves the tally or enters it: as the two 64-bit halves
// of an unsigned 128-bit integer.
void SplitFitness(UInt128 sum, TallyTotals& totals)
{
    totals.fitnessHigh = static_cast<std::uint64_t>(sum >> 64);
    totals.fitnessLow = static_cast<std::uint64_t>(sum);
}

UInt128 JoinFitness(const TallyTotals& totals)
{
    return UInt128{totals.fitnessHigh} << 64 | totals.fitnessLow;
}

// Of fitness 1, the highest score, in score units.
UInt128 FitnessOne()
{
    return ScoreUnits::Get().Of(128);
}

// The highest score of a value not at fitness 1, in score units.
UInt128 HighestBelowOne()
{
    static const UInt128 highest = [] {
        UInt128 score = 0;
        for (unsigned v = 0; v < 256; ++v) {
            const UInt128 units = ScoreUnits::Get().Of(static_cast<Chromosome>(v));
            if (units < FitnessOne() && units > score) {
                score = units;
            }
        }
        return score;
    }();
    return highest;
}

} // namespace

CensusTally::CensusTally(std::int32_t generations)
    : generations_(generations), changes_(static_cast<std::size_t>(generations) + 2)
{
}

CensusTally::CensusTally(std::int32_t generations, std::uint64_t runs) : CensusTally(generations)
{
    runs_ = runs;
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

bool CensusTally::AddTotals(std::int32_t generation, const TallyTotals& totals)
{
    if (generation < 0 || generation > generations_) {
        return false;
    }
    // Each count at most the runs first, so that their sum cannot wrap.
    std::uint64_t onPeaks = 0;
    for (const std::uint64_t count : totals.peaks) {
        if (count > runs_) {
            return false;
        }
        onPeaks += count;
    }
    // Every score is at most 1, so the sum is at most the runs, without
    // ever forming the product, which could exceed 128 bits.
    const UInt128 fitness = JoinFitness(totals);
    const UInt128 wholeRuns = fitness / FitnessOne();
    const bool fitnessFits =
        wholeRuns < runs_ || (wholeRuns == runs_ && fitness % FitnessOne() == 0);
    // Each run at fitness 1 adds a whole 1 to the sum.
    const bool optimaFit = wholeRuns >= totals.atOptimum;
    if (onPeaks != runs_ || totals.atOptimum > totals.peaks[OptimumPeak] || !fitnessFits ||
        !optimaFit) {
        return false;
    }
    // The runs not at fitness 1 add at most the highest score below it each:
    // a sum near one per run needs as many runs at fitness 1.
    if (wholeRuns >= totals.atOptimum) {
        const UInt128 rest = fitness - UInt128{totals.atOptimum} * FitnessOne();
        const UInt128 below = HighestBelowOne();
        const UInt128 runsBelow = rest / below + (rest % below != 0 ? 1u : 0u);
        if (runsBelow > runs_ - totals.atOptimum) {
            return false;
        }
    }
    // The totals hold for this one generation: a span from it to the next.
    Change& from = changes_[static_cast<std::size_t>(generation)];
    Change& until = changes_[static_cast<std::size_t>(generation) + 1];
    const auto atOptimum = static_cast<std::int64_t>(totals.atOptimum);
    from.atOptimum += atOptimum;
    until.atOptimum -= atOptimum;
    for (std::size_t p = 0; p < totals.peaks.size(); ++p) {
        const auto count = static_cast<std::int64_t>(totals.peaks[p]);
        from.peaks[p] += count;
        until.peaks[p] -= count;
    }
    from.fitness += fitness;
    until.fitness -= fitness;
    return true;
}

void CensusTally::Merge(const CensusTally& other)
{
    if (other.generations_ != generations_) {
        throw std::logic_error("tallies of different generations do not merge");
    }
    for (std::size_t g = 0; g < changes_.size(); ++g) {
        Change& change = changes_[g];
        const Change& add = other.changes_[g];
        change.atOptimum += add.atOptimum;
        for (std::size_t p = 0; p < change.peaks.size(); ++p) {
            change.peaks[p] += add.peaks[p];
        }
        change.fitness += add.fitness;
    }
    runs_ += other.runs_;
}

void CensusTally::ForEachRunning(
    const std::function<void(std::int32_t generation, const Change&)>& visit) const
{
    Change running;
    for (std::int32_t g = 0; g <= generations_; ++g) {
        const Change& change = changes_[static_cast<std::size_t>(g)];
        running.atOptimum += change.atOptimum;
        for (std::size_t p = 0; p < running.peaks.size(); ++p) {
            running.peaks[p] += change.peaks[p];
        }
        running.fitness += change.fitness;
        visit(g, running);
    }
}

void CensusTally::ForEachRow(const std::function<void(const CensusRow&)>& visit) const
{
    ForEachRunning([&](std::int32_t g, const Change& running) {
        CensusRow row;
        row.generation = g;
        row.runs = runs_;
        row.atOptimum = static_cast<std::uint64_t>(running.atOptimum);
        for (std::size_t p = 0; p < row.peaks.size(); ++p) {
            row.peaks[p] = static_cast<std::uint64_t>(running.peaks[p]);
        }
        row.meanBestFitness = ScoreUnits::Get().Mean(running.fitness, runs_);
        visit(row);
    });
}

void CensusTally::ForEachTotal(
    const std::function<void(std::int32_t generation, const TallyTotals&)>& visit) const
{
    ForEachRunning([&](std::int32_t g, const Change& running) {
        TallyTotals totals;
        totals.atOptimum = static_cast<std::uint64_t>(running.atOptimum);
        for (std::size_t p = 0; p < totals.peaks.size(); ++p) {
            totals.peaks[p] = static_cast<std::uint64_t>(running.peaks[p]);
        }
        SplitFitness(running.fitness, totals);
        visit(g, totals);
    });
}

} // namespace gapeaks
