#pragma once

#include <cstdint>

namespace gapeaks {

class TraceWriter;

// Runs the search from `seed` and writes the header, the row of the first
// population and one row after each of `generations` steps. Stops at the first
// failed write, so a closed reader does not leave a long run computing for
// nobody. True when every byte was written.
bool RunTrace(std::uint32_t seed, std::int32_t generations, TraceWriter& writer);

} // namespace gapeaks
