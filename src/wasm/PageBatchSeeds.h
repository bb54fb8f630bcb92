#pragma once

#include "BatchSeeds.h"
#include "CensusEngines.h"
#include "LaneRuns.h"
#include "SearchShape.h"

#include <algorithm>
#include <cstdint>

namespace gapeaks {

// What a generation step of a shape costs at most, in the page's engine,
// in units of about a hundredth of a nanosecond: the matings, each drawing
// its parents among the leading `parents` rank positions and taking its
// mutation chances, and the ranking of the population. Measured in
// Chromium on the lanes of SIMD128 with runs that never settle; the runs
// that stop early cost less.
constexpr std::uint64_t PageStepCost(const SearchShape& shape)
{
    const auto matings = static_cast<std::uint64_t>(shape.Matings());
    return 19 * matings * static_cast<std::uint64_t>(shape.parents) +
           63 * matings * static_cast<std::uint64_t>(shape.mutations) +
           400 * static_cast<std::uint64_t>(shape.populationSize);
}

// Seeds per batch of the census page's workers: as many as the tool's batch
// of the window's search would hold (BatchSeeds), weighed by what a step of
// the shape, and of the one compared with if any, costs against a step of
// the window's, so that a batch of a population of 256 takes about as long
// as one of the window's and a worker's batch never outlasts the page's
// patience by its size alone. Never fewer than the engine's lanes, which
// run that many seeds in the time of one.
inline std::uint32_t PageBatchSeeds(std::int32_t generations, const SearchShape& shape,
                                    const SearchShape* compare = nullptr)
{
    const std::uint64_t cost = PageStepCost(shape) + (compare ? PageStepCost(*compare) : 0);
    const std::uint64_t weighed = (std::uint64_t{1} << 20) * PageStepCost(SearchShape{}) /
                                  ((static_cast<std::uint64_t>(generations) + 1) * cost);
    std::uint32_t lanes = 1;
    const CensusEngine engine = ResolveEngine(CensusEngine::Automatic);
    for (const CensusEngineInfo& info : CensusEngines()) {
        lanes = info.engine == engine ? static_cast<std::uint32_t>(info.target->lanes) : lanes;
    }
    const std::uint64_t seeds = std::min<std::uint64_t>(BatchSeeds(generations), weighed);
    return static_cast<std::uint32_t>(std::max<std::uint64_t>(seeds, lanes));
}

} // namespace gapeaks
