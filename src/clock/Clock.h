#pragma once

#include <cstdint>

namespace gapeaks {

// The time of day in UTC as milliseconds since midnight, 0 to 86399999: the
// seed of a run that was not given one, so runs started at different times
// draw differently.
std::uint32_t MillisecondsSinceMidnightUtc();

} // namespace gapeaks
