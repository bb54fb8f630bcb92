#pragma once

#include <cstdint>
#include <string>

namespace gapeaks {

// A share as the census's summary tells it: `part` of `whole` (not 0) in per
// cent with two decimals and the sign after a space, "56.30 %".
std::string FormatPercent(std::uint64_t part, std::uint64_t whole);

} // namespace gapeaks
