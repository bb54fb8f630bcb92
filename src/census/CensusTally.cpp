#include "CensusTally.h"

#include "CensusBatch.h"
#include "Fitness.h"
#include "Peaks.h"
#include "ScoreUnits.h"

#include <stdexcept>

namespace gapeaks {

std::uint64_t CensusRow::AtOptimum() const
{
    return static_cast<std::uint64_t>(totals[CensusColumns::AtOptimum]);
}

std::uint64_t CensusRow::OnPeak(std::size_t peak) const
{
    return static_cast<std::uint64_t>(totals[CensusColumns::FirstPeak + peak]);
}

double CensusRow::MeanBestFitness() const
{
    return ScoreUnits::Get().Mean(totals[CensusColumns::BestFitness], runs);
}

CensusTally::CensusTally(std::int32_t generations, CensusColumns columns)
    : generations_(generations), columns_(std::move(columns)),
      changes_((static_cast<std::size_t>(generations) + 2) * columns_.Size())
{
}

CensusTally::CensusTally(std::int32_t generations, std::uint64_t runs, CensusColumns columns)
    : CensusTally(generations, std::move(columns))
{
    runs_ = runs;
}

std::span<UInt128> CensusTally::ChangeAt(std::int32_t generation)
{
    return std::span(changes_).subspan(static_cast<std::size_t>(generation) * columns_.Size(),
                                       columns_.Size());
}

void CensusTally::AddSpan(std::int32_t from, Chromosome value, Chromosome fittest, int sign)
{
    const std::span<UInt128> change = ChangeAt(from);
    for (std::size_t c = 0; c < change.size(); ++c) {
        const CensusColumn& column = columns_[c];
        if (column.diversity >= 0) {
            continue;
        }
        const UInt128& add = column.ofBest[column.ofBestSoFar ? fittest : value];
        if (sign > 0) {
            change[c] += add;
        } else {
            change[c] -= add;
        }
    }
}

void CensusTally::Add(const CensusBatch& batch, std::uint32_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        AddRun(batch.ChangesBegin(i), batch.ChangesEnd(i));
    }
    if (columns_.HasDiversity() && count > 0) {
        // A batch sums the diversity of all of its runs or of none.
        if (count != batch.Completed() || batch.DiversityTotals().empty()) {
            throw std::logic_error("a batch's diversity is added with all of its runs");
        }
        AddDiversity(batch.DiversityTotals());
    }
}

void CensusTally::AddDiversity(std::span<const std::uint64_t> sums)
{
    if (sums.size() != (static_cast<std::size_t>(generations_) + 1) * DiversitySums::Count) {
        throw std::logic_error("diversity sums of other generations do not add");
    }
    for (std::size_t c = 0; c < columns_.Size(); ++c) {
        const int measure = columns_[c].diversity;
        if (measure < 0) {
            continue;
        }
        for (std::int32_t g = 0; g <= generations_; ++g) {
            const std::uint64_t sum = sums[static_cast<std::size_t>(g) * DiversitySums::Count +
                                           static_cast<std::size_t>(measure)];
            ChangeAt(g)[c] += sum;
            ChangeAt(g + 1)[c] -= sum;
        }
    }
}

void CensusTally::AddRun(const BestChange* begin, const BestChange* end)
{
    // From each change to the next, then to the end: the last best holds up
    // to the last generation, also for a run that stopped at fitness 1. The
    // fittest best so far only changes with a change of the best.
    Chromosome fittest = begin->value;
    for (const BestChange* change = begin; change != end; ++change) {
        const std::int32_t until = change + 1 != end ? change[1].generation : generations_ + 1;
        if (GridFitness()[change->value] > GridFitness()[fittest]) {
            fittest = change->value;
        }
        AddSpan(change->generation, change->value, fittest, +1);
        AddSpan(until, change->value, fittest, -1);
    }
    ++runs_;
}

bool CensusTally::AddTotals(std::int32_t generation, std::span<const UInt128> totals)
{
    if (generation < 0 || generation > generations_ || totals.size() != columns_.Size()) {
        return false;
    }
    // The runs at fitness 1 are some of the runs; the others are the rest.
    const UInt128 atOptimum = totals[CensusColumns::AtOptimum];
    if (atOptimum > runs_) {
        return false;
    }
    const UInt128 offOptimum = runs_ - atOptimum;
    // Each total at most what its runs add at most, each run at fitness 1
    // `most` and each other run `mostOffOptimum`, so that runs short of 1
    // never sum to a whole 1 each. Without ever forming the product, which
    // could exceed 128 bits; so the totals' sums cannot wrap.
    for (std::size_t c = 0; c < totals.size(); ++c) {
        const CensusColumn& column = columns_[c];
        if (totals[c] / column.most < atOptimum) {
            continue;
        }
        const UInt128 rest = totals[c] - atOptimum * column.most;
        if (column.mostOffOptimum == 0) {
            if (rest != 0) {
                return false;
            }
            continue;
        }
        const UInt128 wholeRuns = rest / column.mostOffOptimum;
        if (wholeRuns > offOptimum ||
            (wholeRuns == offOptimum && rest % column.mostOffOptimum != 0)) {
            return false;
        }
    }
    UInt128 onPeaks = 0;
    for (std::size_t p = 0; p < Peaks.size(); ++p) {
        onPeaks += totals[CensusColumns::FirstPeak + p];
    }
    // Each run at fitness 1 adds a whole 1 to the fitness sum.
    const UInt128 fitnessOne = columns_[CensusColumns::BestFitness].most;
    if (onPeaks != runs_ || atOptimum > totals[CensusColumns::FirstPeak + OptimumPeak] ||
        totals[CensusColumns::BestFitness] / fitnessOne < atOptimum) {
        return false;
    }
    // The totals hold for this one generation: a span from it to the next.
    const std::span<UInt128> from = ChangeAt(generation);
    const std::span<UInt128> until = ChangeAt(generation + 1);
    for (std::size_t c = 0; c < totals.size(); ++c) {
        from[c] += totals[c];
        until[c] -= totals[c];
    }
    return true;
}

void CensusTally::Merge(const CensusTally& other)
{
    if (other.generations_ != generations_ || other.columns_ != columns_) {
        throw std::logic_error("tallies of different generations or columns do not merge");
    }
    for (std::size_t i = 0; i < changes_.size(); ++i) {
        changes_[i] += other.changes_[i];
    }
    runs_ += other.runs_;
}

void CensusTally::ForEachTotal(
    const std::function<void(std::int32_t generation, std::span<const UInt128>)>& visit) const
{
    std::vector<UInt128> running(columns_.Size());
    for (std::int32_t g = 0; g <= generations_; ++g) {
        const auto change = std::span(changes_).subspan(
            static_cast<std::size_t>(g) * columns_.Size(), columns_.Size());
        for (std::size_t c = 0; c < running.size(); ++c) {
            running[c] += change[c];
        }
        visit(g, running);
    }
}

void CensusTally::ForEachRow(const std::function<void(const CensusRow&)>& visit) const
{
    CensusRow row;
    row.runs = runs_;
    ForEachTotal([&](std::int32_t g, std::span<const UInt128> totals) {
        row.generation = g;
        row.totals.assign(totals.begin(), totals.end());
        visit(row);
    });
}

} // namespace gapeaks
