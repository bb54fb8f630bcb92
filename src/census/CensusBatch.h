#pragma once

#include "CensusEngines.h"
#include "GeneticSearch.h"
#include "SearchShape.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace gapeaks {

// The generation at which a run's best chromosome became `value`. A run's
// best only changes at these moments, so a handful of them describe all of
// its generations.
struct BestChange
{
    std::int32_t generation;
    Chromosome value;
};

// The runs of consecutive seeds, each as gapeaks-trace runs it: seeded, the
// first population drawn and ranked (generation 0), then up to `generations`
// steps of the search of `shape`. A run stops as soon as nothing it reports
// can change any more (see SettledPool.h): with an elite, once its best
// fitness is exactly 1, and once its kept rows have settled on one value for
// ever.
class CensusBatch
{
public:
    static constexpr std::int32_t NoOptimum = -1;

    // Runs seeds first .. first + count - 1 (count >= 1, no wrap past
    // 4294967295). Once `stop` is set, no run starts and a run under way may
    // be dropped; Completed() then tells how many of the first seeds ran.
    // `settle` false runs on past a settled pool, for the tests that check
    // that stopping there changes nothing. `engine` must be available and
    // `shape` valid. Once no run waits for a lane and at most `fewestLanes`
    // of the engine's lanes hold runs, those runs go on one at a time, and a
    // batch of no more runs than that runs one at a time from the start: a
    // vector of lanes nearly empty steps slower than its few runs alone.
    //
    // With `diversity`, every run goes on to its last generation, whatever
    // the early stops, and the batch sums the diversity of its populations
    // (DiversityTotals); a batch cut short by a stop then completes no run,
    // since the runs under way have added to the sums.
    void Run(std::uint32_t first, std::uint32_t count, std::int32_t generations,
             const std::atomic<bool>& stop, bool settle = true,
             CensusEngine engine = CensusEngine::Automatic, const SearchShape& shape = {},
             int fewestLanes = 0, bool diversity = false);

    // Called now and then while Run runs, within a long run too (as often as
    // a stop is looked for): how a web worker, whose only thread the batch
    // holds, shows that it is still at work.
    void OnProgress(std::function<void()> progress) { progress_ = std::move(progress); }

    std::uint32_t FirstSeed() const { return first_; }
    std::uint32_t Completed() const { return completed_; }

    // Of the i-th completed run: the changes of its best, the first at
    // generation 0; the first generation at fitness 1, or NoOptimum; its best
    // at the last generation.
    const BestChange* ChangesBegin(std::size_t i) const { return changes_.data() + runs_[i].begin; }
    const BestChange* ChangesEnd(std::size_t i) const { return ChangesBegin(i) + runs_[i].count; }
    std::int32_t OptimumGeneration(std::size_t i) const { return runs_[i].optimum; }
    Chromosome FinalBest(std::size_t i) const { return ChangesEnd(i)[-1].value; }

    // For a batch run with diversity that completed its runs: at each
    // generation 0 to the last, DiversitySums::Count sums over the runs;
    // else empty.
    std::span<const std::uint64_t> DiversityTotals() const { return diversity_; }

    // The generation steps that the runs took; after a stop, also those of
    // runs that finished past the completed ones.
    std::uint64_t Steps() const { return steps_; }

private:
    class Host;

    // Where a finished run's changes lie: each run's together, the runs in
    // the order they finished in.
    struct RunRecord
    {
        std::uint32_t begin = 0;
        std::uint32_t count = 0; // 0 while the run has not finished
        std::int32_t optimum = NoOptimum;
    };

    std::uint32_t first_ = 0;
    std::vector<BestChange> changes_;
    std::vector<RunRecord> runs_;
    std::uint32_t completed_ = 0;
    std::uint64_t steps_ = 0;
    std::vector<std::uint64_t> diversity_;
    std::function<void()> progress_;
};

} // namespace gapeaks
