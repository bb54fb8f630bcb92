#pragma once

#include "CensusBatch.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace gapeaks {

// What the census's lockstep runs report to the batch that runs them: the
// lanes know only pools and generator states, and keeping what the runs
// report stays with the batch.
class LaneHost
{
public:
    virtual ~LaneHost() = default;

    // The run ended after `steps` generations; `optimum` is the generation
    // at which it reached fitness 1, or -1, and `changes` the changes of its
    // best, the first at generation 0.
    virtual void Finish(std::uint32_t run, std::int32_t optimum, std::int32_t steps,
                        const BestChange* changes, std::size_t count) = 0;
};

// What the lanes run: runs 0 to count - 1 of a batch, from the seeds first
// to first + count - 1, each for up to `generations` steps, and the tables
// that tell them apart.
struct LaneJob
{
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::int32_t generations = 0;
    bool settle = true; // end a run once its pool has settled for ever
    const std::atomic<bool>* stop = nullptr;
    const std::uint8_t* places = nullptr; // 256 score places
    const bool* stable = nullptr;         // 256: whether a pool of this value is settled
    const bool* optimum = nullptr;        // 256: whether the value scores exactly 1
};

// The lockstep runs, compiled once for each instruction set; the census
// picks one at run time. Each returns once every run has finished, or soon
// after `stop` is set, leaving the runs under way unfinished.
namespace lanes_baseline {
void RunLanes(LaneHost& host, const LaneJob& job);
}
namespace lanes_avx2 {
void RunLanes(LaneHost& host, const LaneJob& job);
}
namespace lanes_avx512 {
void RunLanes(LaneHost& host, const LaneJob& job);
}

} // namespace gapeaks
