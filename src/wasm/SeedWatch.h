#pragma once

#include "CensusBatch.h"
#include "Peaks.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gapeaks {

// A run of a census worth watching, and the generation to look at: where
// its best last changed, or where it reached fitness 1.
struct WatchedRun
{
    std::uint32_t seed = 0;
    std::int32_t generation = 0;
};

// The seeds of a census worth watching, by how their runs end, gathered
// from runs given in seed order: the first `limit` whose best ends on each
// of the five peaks below fitness 1 (at the peak near 0.5, next to the
// optimum), and the `limit` that reach fitness 1 latest, the lower seed
// first among equals. What it holds does not depend on how the seeds were
// split into batches.
class SeedWatch
{
public:
    explicit SeedWatch(std::size_t limit) : limit_(limit) {}

    // A run whose best ends on peak `peak` (0 to 4) below fitness 1, having
    // last changed at `generation`.
    void AddStuck(int peak, const WatchedRun& run);
    // A run that ends at fitness 1, reached at `generation`.
    void AddFinder(const WatchedRun& run);

    // Every run of a batch that this one keeps, in seed order.
    void AddBatch(const CensusBatch& batch);

    const std::vector<WatchedRun>& Stuck(int peak) const
    {
        return stuck_[static_cast<std::size_t>(peak)];
    }
    const std::vector<WatchedRun>& Late() const { return late_; }

    // The runs held, packed for another instance's AddPacked: each as its
    // group (the peak 0 to 4, or 5 for a finder), seed and generation.
    std::vector<std::int32_t> Packed() const;
    void AddPacked(const std::int32_t* data, std::size_t size);

private:
    std::size_t limit_;
    std::array<std::vector<WatchedRun>, Peaks.size()> stuck_;
    std::vector<WatchedRun> late_; // latest first
};

} // namespace gapeaks
