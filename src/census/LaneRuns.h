#pragma once

#include <atomic>
#include <cstdint>

namespace gapeaks {

// What the census's lockstep runs report to the batch that runs them. The
// lanes know only pools and generator states; seeding a run, and keeping what
// it reports, stay with the batch.
class LaneHost
{
public:
    virtual ~LaneHost() = default;

    // Seeds run `run` of the batch and draws and ranks its first population
    // (generation 0). Returns false when the run ends there; else writes its
    // pool, the 25 leading rows of its ranking best first, and the state of
    // its generator.
    virtual bool Start(std::uint32_t run, std::uint8_t* pool, std::uint32_t& state) = 0;

    // The run's best became `best` at `generation`.
    virtual void Change(std::uint32_t run, std::int32_t generation, std::uint8_t best) = 0;

    // The run ended after `steps` generations; `optimum` is the generation
    // at which it reached fitness 1, or -1.
    virtual void Finish(std::uint32_t run, std::int32_t optimum, std::int32_t steps) = 0;
};

// What the lanes run: runs 0 to count - 1 of a batch, each for up to
// `generations` steps, and the tables that tell them apart.
struct LaneJob
{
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
