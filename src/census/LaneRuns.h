#pragma once

#include "CensusBatch.h"
#include "Diversity.h"
#include "DiversitySums.h"
#include "SearchShape.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace gapeaks {

// A run taken out of the lanes part way, with everything its future depends
// on, to go on one at a time where that is faster than a vector of lanes
// that it would have nearly to itself.
struct LaneRunState
{
    std::uint32_t run = 0;       // of the job
    std::uint32_t state = 0;     // its generator's
    std::int32_t generation = 0; // the steps it has taken
    std::int32_t optimum = -1;   // its first generation at fitness 1 so far, or -1
    std::uint8_t kept[SearchShape::MaxPopulationSize] = {}; // its kept rows
};

// What the census's lockstep runs report to the batch that runs them: the
// lanes know only kept rows and generator states, and keeping what the runs
// report stays with the batch, in code compiled for every processor.
//
// A slot is a lane, 0 to lanes - 1, or `lanes` itself for a run that ends
// with its first population, before it has a lane. A call per run is what
// the batch hears of it, mostly; the changes of a run come with its end.
class LaneHost
{
public:
    virtual ~LaneHost() = default;

    // The changes of the best of the run in the slot so far, the first at
    // generation 0, when more of them come than the lanes keep at hand.
    virtual void Changes(int slot, const BestChange* changes, std::size_t count) = 0;
    // Run `run` of the job, in the slot, ended after `steps` steps, with its
    // last changes; `optimum` is the first generation at fitness 1, or -1.
    virtual void Finish(int slot, std::uint32_t run, std::int32_t optimum, std::int32_t steps,
                        const BestChange* changes, std::size_t count) = 0;
    // The run in the slot leaves the lanes unfinished, as `run` says; its
    // changes so far came before, by Changes.
    virtual void Leave(int slot, const LaneRunState& run) = 0;
    // Whether the runs under way are to be dropped and the job ended.
    virtual bool StopRequested() const = 0;
};

// The generator's state some draws after a state s, times x s + plus
// (mod 2^32), which the lanes reach without the states between.
struct LcgJump
{
    std::uint32_t times;
    std::uint32_t plus;
};

// What the lanes run: runs 0 to count - 1 of a batch, from the seeds first
// to first + count - 1, each for up to `generations` steps of the search of
// `shape`, and the tables that tell them apart.
struct LaneJob
{
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::int32_t generations = 0;
    SearchShape shape{};
    int keptRows = 0;                     // shape.KeptRows()
    bool settle = true;                   // end a run once nothing it reports can change
    const std::uint8_t* places = nullptr; // 256 score places
    const bool* optimum = nullptr;        // 256: whether the value scores exactly 1
    // From the shape's settle rule (SettledPool.h):
    bool stopsAtOptimum = true;
    bool settles = true;          // whether a run can settle at all
    bool alwaysSettled = false;   // every run is settled from its first population
    const bool* stable = nullptr; // 256: whether a pool of copies of it is settled
    // Once no run waits for a lane and at most this many lanes hold runs,
    // those runs leave the lanes (LaneHost::Leave) and the job returns; 0
    // keeps every run in the lanes to its end.
    int leaveAt = 0;
    // When not null, the sums of the diversity of every run's population
    // (DiversitySums) at each generation 0 to `generations`, which the runs
    // add to; nothing then ends a run before its last generation.
    std::uint64_t* diversity = nullptr;
};

// One build of the lockstep runs for an instruction set: each is compiled
// from the same kernel with its own operations and options. Run returns once
// every run has finished or left the lanes, or soon after `stop` is set,
// leaving the runs under way unfinished.
//
// Everything a target's file compiles belongs to that target alone, in its
// own namespace; which processor can run it is asked by the engine table,
// which is built for every processor.
struct LaneTarget
{
    int lanes;                                             // runs stepped at once
    void (*runWindow)(LaneHost& host, const LaneJob& job); // the window's search
    void (*runAny)(LaneHost& host, const LaneJob& job);    // any shape of it
    // Runs one run of the job on from where it left another target's lanes
    // to its end, or until `stop`; no other run of the job starts.
    void (*resumeWindow)(LaneHost& host, const LaneJob& job, const LaneRunState& run);
    void (*resumeAny)(LaneHost& host, const LaneJob& job, const LaneRunState& run);
};

// The targets this build has; the engine table in CensusEngines.cpp says which
// of them the census uses and names them.
namespace lanes_scalar {
extern const LaneTarget Target;
}
namespace lanes_baseline {
extern const LaneTarget Target;
}
#if defined(GAPEAKS_LANES_X86)
namespace lanes_avx2 {
extern const LaneTarget Target;
}
namespace lanes_avx512 {
extern const LaneTarget Target;
}
#endif

} // namespace gapeaks
