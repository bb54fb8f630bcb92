#pragma once

#include "CensusColumns.h"
#include "GeneticSearch.h"
#include "UInt128.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace gapeaks {

class CensusBatch;
struct BestChange;

// One generation of the census over all runs so far: the exact total of each
// of the census's columns (CensusColumns), in their order.
struct CensusRow
{
    std::int32_t generation = 0;
    std::uint64_t runs = 0;
    std::vector<UInt128> totals;

    friend bool operator==(const CensusRow&, const CensusRow&) = default;

    // The columns of every census, read by name.
    std::uint64_t AtOptimum() const;              // runs whose best fitness is exactly 1
    std::uint64_t OnPeak(std::size_t peak) const; // runs whose best is on that one of Peaks
    double MeanBestFitness() const;               // exact mean, rounded once; 0 without runs
};

// Sums the runs of a census per generation, column by column. Each run adds
// its best's value (or its fittest best so far's, for the columns that ask)
// over the generations from one change to the next, kept as
// differences at the changes, so a run costs its handful of changes whatever
// the number of generations. Every column is summed exactly, as an integer
// count of its unit: the totals, and so the means, do not depend on the
// order in which runs arrive.
class CensusTally
{
public:
    explicit CensusTally(std::int32_t generations, CensusColumns columns = CensusColumns());
    // A tally of `runs` runs that were counted elsewhere, such as in a tally
    // file: their totals then come generation by generation from AddTotals.
    CensusTally(std::int32_t generations, std::uint64_t runs,
                CensusColumns columns = CensusColumns());

    // Adds the first `count` completed runs of the batch.
    void Add(const CensusBatch& batch, std::uint32_t count);
    // Adds one run given by the changes of its best, the first at generation
    // 0, as a batch holds them: for runs that come from elsewhere, such as
    // another process or a web worker, in the order of their seeds.
    void AddRun(const BestChange* begin, const BestChange* end);
    // Adds the diversity of runs already added by their changes: for each
    // generation 0 to Generations(), DiversitySums::Count sums over them.
    void AddDiversity(std::span<const std::uint64_t> sums);

    // Adds one generation's totals of the runs counted elsewhere, one per
    // column. False, with nothing added, when no Runs() runs can add up to
    // them: a total above what its runs add at most, those at fitness 1 and
    // the others, peaks that do not sum to the runs, more runs at fitness 1
    // than on the peak at 0.5, or a fitness sum below one per run at
    // fitness 1.
    bool AddTotals(std::int32_t generation, std::span<const UInt128> totals);

    // Adds the runs of another tally of as many generations and the same
    // columns, as if they had been added here: the sum of two censuses of
    // different seeds is the census of both.
    void Merge(const CensusTally& other);

    std::int32_t Generations() const { return generations_; }
    std::uint64_t Runs() const { return runs_; }
    const CensusColumns& Columns() const { return columns_; }

    // Generations 0 to `generations`, in order, for the runs added so far;
    // each row is made when it is visited, so none are kept.
    void ForEachRow(const std::function<void(const CensusRow&)>& visit) const;
    // The same generations' exact totals, one per column, as a tally file
    // keeps them.
    void ForEachTotal(
        const std::function<void(std::int32_t generation, std::span<const UInt128>)>& visit) const;

private:
    void AddSpan(std::int32_t from, Chromosome value, Chromosome fittest, int sign);
    std::span<UInt128> ChangeAt(std::int32_t generation);

    std::int32_t generations_;
    std::uint64_t runs_ = 0;
    CensusColumns columns_;
    // At generations 0 .. generations + 1, one per column, modulo 2^128: a
    // change may take away more than it adds, the running sums of the
    // changes never do.
    std::vector<UInt128> changes_;
};

} // namespace gapeaks
