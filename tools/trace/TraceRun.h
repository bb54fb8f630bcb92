#pragma once

#include "SearchRun.h"

#include <cstdint>
#include <functional>

namespace gapeaks {

class TraceWriter;

// What the trace says of one generation: its row of the CSV.
using TraceRow = GenerationRecord;

// Sees every row as it is written, e.g. to draw the run afterwards.
using TraceObserver = std::function<void(const TraceRow&)>;

// Runs the search from `seed` and writes the header, the row of the first
// population and one row after each of `generations` steps. Stops at the first
// failed write, so a closed reader does not leave a long run computing for
// nobody. True when every byte was written.
bool RunTrace(std::uint32_t seed, std::int32_t generations, TraceWriter& writer,
              const TraceObserver& observe = {});

} // namespace gapeaks
