/*
 * Sorts a census's finished runs into capped lists and carries those lists between instances as
 * flat integers. Batches and packed data both go through AddStuck and AddFinder, so the limit
 * holds either way. Neither compares seeds: arrival order settles ties, so input must come in
 * ascending seed order.
 */
#include "SeedWatch.h"

#include "CensusTally.h"

#include <algorithm>

namespace gapeaks {

namespace {

// The value of the grid at fitness 1, x = 0.5.
constexpr Chromosome Optimum = 128;

constexpr auto FinderGroup = static_cast<std::int32_t>(Peaks.size());

} // namespace

void SeedWatch::AddStuck(int peak, const WatchedRun& run)
{
    auto& kept = stuck_[static_cast<std::size_t>(peak)];
    if (kept.size() < limit_) {
        kept.push_back(run);
    }
}

void SeedWatch::AddFinder(const WatchedRun& run)
{
    // After every run of a later generation, and after those of the same
    // one, which came with lower seeds.
    const auto at = std::upper_bound(
        late_.begin(), late_.end(), run,
        [](const WatchedRun& a, const WatchedRun& b) { return a.generation > b.generation; });
    // With a limit of 2 and generations 90 and 70 held, a run at 80 enters at position 1 and 70
    // drops out; another 80 would land at position 2 and is refused.
    if (static_cast<std::size_t>(at - late_.begin()) < limit_) {
        late_.insert(at, run);
        if (late_.size() > limit_) {
            late_.pop_back();
        }
    }
}

void SeedWatch::AddBatch(const CensusBatch& batch)
{
    for (std::uint32_t i = 0; i < batch.Completed(); ++i) {
        const std::uint32_t seed = batch.FirstSeed() + i;
        const Chromosome best = batch.FinalBest(i);
        if (best == Optimum) {
            AddFinder({seed, batch.OptimumGeneration(i)});
        } else {
            // The entry before the end is the run's last change, so the run needs at least one.
            AddStuck(PeakOf(best), {seed, batch.ChangesEnd(i)[-1].generation});
        }
    }
}

std::vector<std::int32_t> SeedWatch::Packed() const
{
    std::vector<std::int32_t> packed;
    const auto add = [&packed](std::int32_t group, const WatchedRun& run) {
        packed.push_back(group);
        // Seeds above 2147483647 turn negative here and AddPacked's cast restores them: 4294967295
        // travels as -1.
        packed.push_back(static_cast<std::int32_t>(run.seed));
        packed.push_back(run.generation);
    };
    for (std::size_t peak = 0; peak < stuck_.size(); ++peak) {
        for (const WatchedRun& run : stuck_[peak]) {
            add(static_cast<std::int32_t>(peak), run);
        }
    }
    for (const WatchedRun& run : late_) {
        add(FinderGroup, run);
    }
    return packed;
}

void SeedWatch::AddPacked(const std::int32_t* data, std::size_t size)
{
    // An incomplete last triple is ignored: of 7 values, 6 are read.
    for (std::size_t at = 0; at + 2 < size; at += 3) {
        const WatchedRun run{static_cast<std::uint32_t>(data[at + 1]), data[at + 2]};
        if (data[at] == FinderGroup) {
            AddFinder(run);
        } else {
            AddStuck(data[at], run);
        }
    }
}

} // namespace gapeaks
