#pragma once

#include "SearchRun.h"

#include <cstdint>
#include <functional>

namespace gapeaks {

class TraceWriter;

// Sees every row (GenerationRecord, what the trace says of one generation)
// as it is written, e.g. to draw the run afterwards.
using TraceObserver = std::function<void(const GenerationRecord&)>;

// Sees every mating of every step as it is made, with the generation it
// produces.
using MatingObserver = std::function<void(std::int32_t generation, const MatingRecord& mating)>;

// Sees the search at every generation written, its population ranked.
using SearchObserver = std::function<void(const GeneticSearch& search)>;

// Runs the search of `shape` from `seed` and writes the header, the row of
// the first population and one row after each of `generations` steps. Stops
// at the first failed write, so a closed reader does not leave a long run
// computing for nobody. True when every byte was written.
bool RunTrace(std::uint32_t seed, std::int32_t generations, const SearchShape& shape,
              TraceWriter& writer, const TraceObserver& observe = {},
              const MatingObserver& matings = {}, const SearchObserver& searched = {});

} // namespace gapeaks
