#pragma once

#include "GeneticSearch.h"
#include "Peaks.h"
#include "ScoreUnits.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace gapeaks {

class CensusBatch;
struct BestChange;

// One generation of the census over all runs so far.
struct CensusRow
{
    std::int32_t generation = 0;
    std::uint64_t runs = 0;
    std::uint64_t atOptimum = 0;                     // runs whose best fitness is exactly 1
    double meanBestFitness = 0;                      // exact mean, rounded once; 0 without runs
    std::array<std::uint64_t, Peaks.size()> peaks{}; // runs whose best is on each of Peaks
};

// One generation's exact totals over the runs of a tally: everything its row
// of the table and of the picture is made from, as a tally file keeps it. The
// sum of the best fitness, in score units (see ScoreUnits), is an unsigned
// 128-bit integer given as its two 64-bit halves, so that whatever holds it
// inside the tally stays the tally's own affair.
struct TallyTotals
{
    std::uint64_t atOptimum = 0;
    std::array<std::uint64_t, Peaks.size()> peaks{};
    std::uint64_t fitnessHigh = 0;
    std::uint64_t fitnessLow = 0;

    friend bool operator==(const TallyTotals&, const TallyTotals&) = default;
};

// Sums the runs of a census per generation. Each run adds its best's value
// over the generations from one change to the next, kept as differences at
// the changes, so a run costs its handful of changes whatever the number of
// generations. The best fitness is summed exactly, as an integer count of the
// smallest unit that every one of the 256 scores is a whole multiple of: the
// totals, and so the means, do not depend on the order in which runs arrive.
class CensusTally
{
public:
    explicit CensusTally(std::int32_t generations);
    // A tally of `runs` runs that were counted elsewhere, such as in a tally
    // file: their totals then come generation by generation from AddTotals.
    CensusTally(std::int32_t generations, std::uint64_t runs);

    // Adds the first `count` completed runs of the batch.
    void Add(const CensusBatch& batch, std::uint32_t count);
    // Adds one run given by the changes of its best, the first at generation
    // 0, as a batch holds them: for runs that come from elsewhere, such as
    // another process or a web worker, in the order of their seeds.
    void AddRun(const BestChange* begin, const BestChange* end);

    // Adds one generation's totals of the runs counted elsewhere. False, with
    // nothing added, when no Runs() runs can add up to them: peaks that do not
    // sum to the runs, more runs at fitness 1 than on the peak at 0.5, or a
    // fitness sum above one per run or below one per run at fitness 1.
    bool AddTotals(std::int32_t generation, const TallyTotals& totals);

    // Adds the runs of another tally of as many generations, as if they had
    // been added here: the sum of two censuses of different seeds is the
    // census of both.
    void Merge(const CensusTally& other);

    std::int32_t Generations() const { return generations_; }
    std::uint64_t Runs() const { return runs_; }

    // Generations 0 to `generations`, in order, for the runs added so far;
    // each row is made when it is visited, so none are kept.
    void ForEachRow(const std::function<void(const CensusRow&)>& visit) const;
    // The same generations' exact totals, as a tally file keeps them.
    void ForEachTotal(
        const std::function<void(std::int32_t generation, const TallyTotals&)>& visit) const;

private:
    struct Change
    {
        std::int64_t atOptimum = 0;
        std::array<std::int64_t, Peaks.size()> peaks{};
        // Modulo 2^128: a change may take away more than it adds, the
        // running sums of the changes never do.
        UInt128 fitness = 0;
    };

    void AddSpan(std::int32_t from, Chromosome value, int sign);
    // Visits the totals of each generation in order, as sums of the changes.
    void
    ForEachRunning(const std::function<void(std::int32_t generation, const Change&)>& visit) const;

    std::int32_t generations_;
    std::uint64_t runs_ = 0;
    std::vector<Change> changes_; // at generations 0 .. generations + 1
};

} // namespace gapeaks
