#pragma once

#include <cstdint>
#include <functional>

namespace gapeaks {

class GeneticSearch;
class TraceWriter;

// What the trace says of one generation.
struct TraceRow
{
    std::int32_t generation = 0;
    double bestX = 0;       // x of RankList[1]
    double bestFitness = 0; // its fitness
    double meanFitness = 0; // the mean over the 50 rows, summed in row order
};

TraceRow DescribeGeneration(const GeneticSearch& search);

// Sees every row as it is written, e.g. to draw the run afterwards.
using TraceObserver = std::function<void(const TraceRow&)>;

// Runs the search from `seed` and writes the header, the row of the first
// population and one row after each of `generations` steps. Stops at the first
// failed write, so a closed reader does not leave a long run computing for
// nobody. True when every byte was written.
bool RunTrace(std::uint32_t seed, std::int32_t generations, TraceWriter& writer,
              const TraceObserver& observe = {});

} // namespace gapeaks
